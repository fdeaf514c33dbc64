#pragma once
// The web addresses the title screen opens. Change them here only.

/// This game's page in the store (rate button).
inline constexpr const char* kRateGameUrl = "https://example.com/spotlight-salon/store";
/// The maker's page in the store (more games button).
inline constexpr const char* kMoreGamesUrl = "https://example.com/spotlight-salon/more-games";
/// The privacy policy.
inline constexpr const char* kPrivacyPolicyUrl = "https://example.com/spotlight-salon/privacy";
