#pragma once

namespace sandbox {

class HttpServer;
class World;

/// The background of a robot's portrait, as 0xRRGGBB.
inline constexpr unsigned kRobotPortraitColor = 0x27C777;

/// The platform's stock portrait, and one for each robot. People have none here, so clients draw their initials.
void serveAvatars(HttpServer& http, World& world);

} // namespace sandbox
