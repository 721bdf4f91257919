// 1 GiB up to the cloud disk and down again, against md5sum and two curl commands. The sandbox forgets it each round.

#include "bench/support/comparison.h"
#include "business/filetransfer/file_transfer_biz.h"
#include "tests/support/files.h"
#include "tests/support/isolation.h"
#include "tests/support/platform/platform.h"
#include "tests/support/wait.h"

#include <QCoreApplication>
#include <QProcess>

#include <sys/resource.h>

using namespace std::chrono_literals;

namespace {

constexpr int kMiB = 1024 * 1024;
constexpr int64_t kFileSize = 1024 * kMiB;
constexpr int kPersonalSpace = 1;

void runProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    bench::require(process.waitForFinished(-1) && process.exitCode() == 0, program.toStdString() + " succeeds");
}

long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class RoundTrip {
public:
    RoundTrip() {
        platform_.signIn();
        const QByteArray block = test::randomBytes(kMiB);
        QFile file(source_);
        file.open(QIODevice::WriteOnly);
        while (file.pos() < kFileSize)
            bench::require(file.write(block) == kMiB, "the file is written");
    }

    double ours() {
        return measure([this] { transfer(copy_, false, transfer(source_, true, 0)); });
    }

    /// The addresses are taken straight from the sandbox, without a remote call.
    double floor() {
        const QString cookie = QString::fromStdString(LoginContext::current().cookieText());
        const QStringList curl{"--silent", "--fail", "--noproxy", "*", "--header", "Expect:", "--cookie", cookie};
        return measure([&] {
            runProgram("md5sum", {source_});
            auto& file = platform_.files()->announce({.owner = sandbox::kEmployee, .size = kFileSize});
            const QString to = QString::fromStdString(platform_.files()->uploadUrl(file));
            runProgram("curl", curl + QStringList{"--request", "POST", "--upload-file", source_, to});
            bench::require(platform_.files()->endUpload(file, true), "the whole file has arrived");
            const QString from = QString::fromStdString(platform_.files()->downloadUrl(file, sandbox::kEmployee));
            runProgram("curl", curl + QStringList{"--output", copy_, from});
        });
    }

private:
    double measure(const std::function<void()>& work) {
        const double time = bench::milliseconds(work);
        runProgram("cmp", {source_, copy_});
        QFile::remove(copy_);
        platform_.files()->clear();
        return time;
    }

    /// Gives the file's id.
    static int64_t transfer(const QString& path, bool upload, int64_t fileId) {
        auto task = transfer::newTask(transfer::kCloudDisk, upload);
        task->shareType = kPersonalSpace;
        task->localPath = path.toStdString();
        task->fileId = fileId;
        bench::require(CFileTransferMgrBiz::instance()->AddFileToChat(task) != nullptr, "the task is added");
        const auto hasEnded = [&] {
            task = KVNDB::TqFiletransferrecordDao::instance()->SelectByTaskId(task->taskId);
            return task->transStatus != transfer::kRunning;
        };
        bench::require(test::waitFor(hasEnded, 10min) && task->transStatus == transfer::kFinished, "the task finishes");
        return task->fileId;
    }

    test::Platform platform_{{.recording = false}};
    const QString source_ = test::scratchPath("source.bin");
    const QString copy_ = test::scratchPath("copy.bin");
};

int run(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    RoundTrip trip;
    const long before = peakResidentKiB();
    bench::compare(
        "transfer", 3, [&] { return trip.ours(); }, [&] { return trip.floor(); });
    std::printf("transfer peak resident memory grew by %.1f MiB, the sandbox's included\n",
                static_cast<double>(peakResidentKiB() - before) / 1024);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return test::runIsolated(argc, argv, test::Screen::Headless, [&] { return run(argc, argv); });
}
