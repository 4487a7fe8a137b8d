#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kyxavatar {

// Where each asset's file lies, per level of detail: its file id (the name of the file
// on the web service and in the disk cache) and its download location. The tables only
// grow; a new entry replaces the old one. The host thread and the worker both use them,
// so each call takes the tables' lock.
void RecordAssetFile(std::uint64_t assetId, std::uint64_t fileId, const std::string& location,
                     std::int32_t levelOfDetail);
void RecordAssetFileId(std::uint64_t assetId, std::uint64_t fileId, std::int32_t levelOfDetail);
std::optional<std::uint64_t> FindAssetFileId(std::int32_t levelOfDetail, std::uint64_t assetId);
std::optional<std::string> FindAssetUri(std::int32_t levelOfDetail, std::uint64_t assetId);

}  // namespace kyxavatar
