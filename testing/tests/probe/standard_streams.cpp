// Brings in the standard streams' initialiser, as any file of a library that includes
// <iostream> does: the one registration at exit that the library's exit keeper passes on.
#include <iostream>
