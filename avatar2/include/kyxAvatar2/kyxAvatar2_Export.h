#ifndef KYXAVATAR2_EXPORT_H
#define KYXAVATAR2_EXPORT_H

/* Marks a function of the runtime's C interface for export. */
#if defined(__GNUC__)
#define KYXAVATAR2_API __attribute__((visibility("default")))
#else
#define KYXAVATAR2_API
#endif

#ifdef __cplusplus
#define KYXAVATAR2_EXTERN_C extern "C"
#else
#define KYXAVATAR2_EXTERN_C
#endif

#endif
