#pragma once
// The JSON object of each analytics event, one shape for every service that writes events as
// lines (the recording service, the file the game keeps). See Analytics.h for the shapes.

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/services/Analytics.h"

namespace engine::AnalyticsLines {

nlohmann::ordered_json Event(std::string_view name, const Analytics::Parameters& parameters);
nlohmann::ordered_json Design(std::string_view eventId);
nlohmann::ordered_json Progression(Analytics::Progression status, std::string_view progression1,
                                   std::string_view progression2, std::string_view progression3,
                                   std::optional<int> score);
nlohmann::ordered_json Ad(std::string_view action, std::string_view type, std::string_view placement,
                          std::string_view text);

}  // namespace engine::AnalyticsLines
