#include "tracking/body_shim/body_functions.h"

extern "C" KYXAVATAR2_API kyxBodyStatus kyxBody_Initialize(void) { return body_shim::Initialize(); }

extern "C" KYXAVATAR2_API kyxBodyStatus kyxBody_Shutdown(void) { return body_shim::Shutdown(); }

#define KYX_BODY_EXPORT(name, result, params, args, unbound) \
  extern "C" KYXAVATAR2_API result kyxBody_##name params { return body_shim::name args; }
KYX_BODY_FORWARDED_FUNCTIONS(KYX_BODY_EXPORT)
#undef KYX_BODY_EXPORT
