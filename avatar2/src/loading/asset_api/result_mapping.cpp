/*
 * Turns an asset item's own success or error code into the public result code, one case for each
 * named error.
 */
#include "loading/asset_api/result_mapping.h"

kyxAvatar2Result assetErrorToResult(const asset::AssetResult& result) {
  if (result.isOk()) return kyxAvatar2Result_Success;
  switch (result.error) {
    case asset::AssetError::IndexOutOfRange: return kyxAvatar2Result_IndexOutOfRange;
    case asset::AssetError::BufferTooSmall: return kyxAvatar2Result_BufferTooSmall;
    case asset::AssetError::NotFound: return kyxAvatar2Result_NotFound;
    case asset::AssetError::BadParameter: return kyxAvatar2Result_BadParameter;
    case asset::AssetError::DataNotAvailable: return kyxAvatar2Result_DataNotAvailable;
    case asset::AssetError::Unsupported: return kyxAvatar2Result_Unsupported;
    // Leaves the switch for the shared Unknown answer below; with no default label, a compiler can
    // warn when a new error has no case.
    case asset::AssetError::Unknown: break;
  }
  // A code outside the enumeration is a failure all the same.
  return kyxAvatar2Result_Unknown;
}
