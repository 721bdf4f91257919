#pragma once

#include <QByteArray>
#include <QString>

#include <map>

namespace test {

/// A path in the build's bin/ folder, which also holds the links "test-data" and "sandbox".
QString builtPath(const QString& name);

/// The path of a file in tests/data.
QString dataPath(const QString& name);

/// A path in this test's own temporary folder.
QString scratchPath(const QString& name);

/// The file's bytes; empty when it cannot be read.
QByteArray readFile(const QString& path);

/// Writes the file, making its folders, and returns its path. Throws when that fails.
QString writeFile(const QString& path, const QByteArray& bytes);

/// Every file with its bytes, every folder as "folder" and every link as "-> " and its target, by its path in the
/// folder.
std::map<QString, QByteArray> treeOf(const QString& folder);

/// Incompressible bytes, the same for the same seed.
QByteArray randomBytes(int size, unsigned seed = 1);

} // namespace test
