#pragma once
// The documents the server hands out as they stand: the promoted-app list with its version and
// the remote settings. Each comes from a file in the data directory when there is one
// (apps.json, remote-config.json), else from the built-in default.

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace server {

struct Content {
    double listVersion = 0;  // "ver" of /GetVersion.php
    nlohmann::json appList;  // {"data": [...]} of /GetListApp.php
    nlohmann::json remoteConfig;

    // Throws std::runtime_error naming the file when one is present but not usable: a typo in
    // an operator's file should stop the start, not quietly serve the defaults.
    static Content Load(const std::filesystem::path& dataDir, const std::string& packageId);
};

}  // namespace server
