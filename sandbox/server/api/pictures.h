#pragma once

namespace sandbox {

class HttpServer;
class World;

/// The upload of chat pictures, and their addresses. They are kept in memory.
void servePictures(HttpServer& http, World& world);

} // namespace sandbox
