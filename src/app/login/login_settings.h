#pragma once

// The keys under which the login flow keeps things in cfg.dat. Each serves all environments.

namespace login_settings {

inline constexpr char kCookies[] = "applogs";
inline constexpr char kRememberPassword[] = "rememberpwd";
inline constexpr char kCredentials[] = "rememberinfo";
inline constexpr char kPageTitle[] = "loginpagetitle";
inline constexpr char kPageIcon[] = "loginpageicon";
inline constexpr char kEnvironment[] = "userenv";

} // namespace login_settings
