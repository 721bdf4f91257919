#pragma once

#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <vector>

namespace test {

/// A private world for one program: its own HOME, XDG folders, TMPDIR and program folder with the shipped files.
/// Whatever still runs in it is killed when it goes.
class Home {
public:
    Home();
    ~Home();

    QString path(const QString& name = {}) const;

    /// Links a built program into this home's program folder, where it finds this home's app.dat.
    QString install(const QString& program) const;

    /// This process's environment, pointed at this home.
    QProcessEnvironment environment() const;

    /// The processes that were started with this home's environment, detached ones included.
    std::vector<qint64> processes() const;

private:
    QTemporaryDir root_;
};

} // namespace test
