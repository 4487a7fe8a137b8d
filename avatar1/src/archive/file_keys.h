#pragma once

namespace kyxavatar {

// Asset files on the web service and in the disk cache are zstd frames.
inline constexpr bool kCompressedAssetFiles = true;

// The JSON keys naming an asset file's id and location in web-service answers, chosen
// anew at each call from the ASTC switch.
const char* GetFileIdKey();
const char* GetFileUriKey();

}  // namespace kyxavatar
