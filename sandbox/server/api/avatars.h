#pragma once

namespace sandbox {

class HttpServer;
class World;

/// The platform's stock portrait, and one for each robot. People have none here, so clients draw their initials.
void serveAvatars(HttpServer& http, World& world);

} // namespace sandbox
