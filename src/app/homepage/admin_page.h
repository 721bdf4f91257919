#pragma once

/// Opens the enterprise's administration in a browser window of its own, as a page would through the bridge.
void openAdminPage();
