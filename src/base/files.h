#pragma once

// Paths and files. Both "/" and "\" count as separators, since names come from other systems too.
// A function whose name ends in Std is the UTF-8 twin of the one before it.

#include <QString>

#include <functional>
#include <optional>
#include <string>

QString withTrailingSlash(const QString& path);
std::string withTrailingSlashStd(const std::string& path);
QString stripTrailingSeparator(const QString& path);

/// The text after the last dot of the last component.
QString fileSuffix(const QString& name);
std::string fileSuffixStd(const std::string& name);

/// For display. It prefers "\" and keeps paths of up to three characters whole, so it is no guard: see safeFileName.
QString fileNameOfPath(const QString& path);
std::string fileNameOfPathStd(const std::string& path);

bool isDotOrDotDot(const QString& name);
/// Whether the name holds one of *:/?<>| . Both only test.
bool hasInvalidFileNameChar(const QString& name);
bool sanitizeFileName(const std::string& name);

// Guards for names that come from outside.

/// Not empty, "." or "..", and without a separator or NUL.
bool isPathComponent(const QString& name);
/// Whether a ".." segment (or a NUL, which would cut the path short) could lead out of the folder it is joined to.
bool leavesFolder(const QString& relativePath);
/// Whether the path exists and, with links and ".." resolved, lies somewhere below the folder.
bool liesInFolder(const QString& path, const QString& folder);
/// The last component of the name, or `fallback` when that is no usable name.
QString safeFileName(const QString& name, const QString& fallback = {});

/// The path itself, or else the first of "name(1).ext", "name(2).ext" ... that is not taken.
QString numberedPath(const QString& path, const std::function<bool(const QString&)>& isTaken);

// By suffix only.
bool isImageFileQ(const QString& path);
bool isImageFile(const std::string& path);
bool isGifFile(const QString& path);
/// By content: whether the path is a regular file that opens as one of the picture formats that the program shows (PNG,
/// JPEG, GIF, BMP, icon or SVG). A name may come from outside and point at a device or a pipe, which are not opened.
bool holdsPicture(const QString& path);

bool dirExists(const QString& path);
bool dirExistsStd(const std::string& path);
/// True for a folder too.
bool fileExists(const QString& path);
bool fileExistsStd(const std::string& path);
qint64 fileSizeQ(const QString& path);
qint64 fileSizeStd(const std::string& path);

/// Creates the folder and its parents unless it exists.
bool makePath(const QString& path);
bool makePathStd(const std::string& path);
/// makePath, and closes the folder to other users.
bool makePrivatePath(const QString& path);

/// Removes a file, or a folder with all in it. A link is removed, not followed. False when nothing was there.
bool removePath(const QString& path);
bool removePathStd(const std::string& path);
/// Moves the folder away at once and deletes it on a worker. True also when there is no such folder.
bool removeDirDeferred(const QString& directory);
/// Does not replace an existing target.
bool renameFile(const QString& from, const QString& to);
/// Takes the target's place in one step. Both must lie on one file system.
[[nodiscard]] bool replaceFile(const QString& from, const QString& to);

std::optional<QByteArray> readWholeFile(const QString& path);
/// Replaces the file in one step, so that a failure leaves the old one.
[[nodiscard]] bool writeWholeFile(const QString& path, const QByteArray& bytes);

/// A new name in the data root's "Temp" folder; the file is not created.
QString makeTempFilePath();

/// Adds the folder's visible files, at any depth, to the three figures. Linked folders count as files.
void dirStatistics(const QString& directory, qint64& fileCount, qint64& totalSize, qint64& largestSize);
