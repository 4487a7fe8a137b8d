#ifndef ZORV_IPC_H
#define ZORV_IPC_H
#endif
