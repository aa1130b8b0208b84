#pragma once
// Every key of the settings store, declared once. Each write is flushed at once by its writer.

#include <string>

namespace keys {

inline constexpr const char* kFirstLoad = "FirstLoad";              // bool
inline constexpr const char* kTotalCoins = "totalCoins";            // int
inline constexpr const char* kGirlStamina = "girlStamina";          // float, 0..100
inline constexpr const char* kUnLockedLevelNo = "unLockedLevelNo";  // int
inline constexpr const char* kAdScaleRatio = "AdScaleRatio";        // float
inline constexpr const char* kIsAdLoaded = "isAdLoaded";            // bool
inline constexpr const char* kIsVideoClosed = "isVideoClosed";      // bool
inline constexpr const char* kIsVideoCompleted = "isVideoCompleted";  // bool

// Jobs 1..16 and the job map's coming-soon house 17.
inline constexpr int kLevelKeyCount = 17;
// "userLevelat%d": the level key of job n.
inline std::string userLevelAt(int job) { return "userLevelat" + std::to_string(job); }

}  // namespace keys
