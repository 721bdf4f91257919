#pragma once

#include <QString>

/// What the file "portal_version" says of the local web application whose start page has this URL; else empty.
QString localApplicationVersion(const QString& pageUrl);

/// A script that shows the version in a faint label at the page's bottom left.
QString versionLabelScript(const QString& version);
