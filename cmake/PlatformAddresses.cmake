# Where the shipped app.dat and the program look for the platform. Set these when building for a real deployment.

set(TESSALINE_PRODUCTION_URL "https://www.korvane.example/" CACHE STRING "Base URL of the production environment")
set(TESSALINE_TEST_URL "https://test.korvane.example/" CACHE STRING "Base URL of the test environment")
set(TESSALINE_PRODUCTION_IM_SERVER "im.korvane.example" CACHE STRING "Dispatch service of the production environment")
set(TESSALINE_STATIC_HOST "static.korvane.example" CACHE STRING "Static file server that the pages refer to")
