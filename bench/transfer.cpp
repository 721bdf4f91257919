// 1 GiB up to the cloud disk and down again, and a tenth of that, over a link of 30 ms, against the same digest, the
// same three remote calls (the upload's address, its end and the download's address) and a bare libcurl upload and
// download with the same buffers as ours: the file read in the same pieces for its digest, and libcurl's buffers of
// the same size each way. Ours sends the file in blocks, each answered before the next goes; the floor sends it in
// one request. The sandbox forgets the file each round.

#include "bench/support/comparison.h"
#include "business/filetransfer/file_transfer_biz.h"
#include "net/services/file_services.h"
#include "tests/support/files.h"
#include "tests/support/isolation.h"
#include "tests/support/platform/platform.h"
#include "tests/support/wait.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <fmt/format.h>

#include <array>
#include <cstdio>
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/md5.h>
#include <curl/curl.h>
#include <sys/resource.h>

using namespace std::chrono_literals;

namespace {

constexpr auto kLatency = 30ms;
constexpr int kMiB = 1024 * 1024;
constexpr int64_t kLargeFile = 1024 * kMiB;
constexpr int kPersonalSpace = 1;
constexpr int64_t kRootFolder = 0;
constexpr int kRounds = 5;
// Those of the file digest and of our HTTP exchanges.
constexpr size_t kDigestPiece = 64 * 1024;
constexpr long kCurlBuffer = 512 * 1024;

using File = std::unique_ptr<FILE, decltype(&std::fclose)>;

File openFile(const QString& path, const char* mode) {
    File file(std::fopen(path.toLocal8Bit().constData(), mode), std::fclose);
    bench::require(file != nullptr, "the file opens");
    return file;
}

std::string md5Of(const QString& path) {
    const File file = openFile(path, "rb");
    CryptoPP::Weak::MD5 hash;
    std::array<CryptoPP::byte, kDigestPiece> piece;
    for (size_t size = 0; (size = std::fread(piece.data(), 1, piece.size(), file.get())) > 0;)
        hash.Update(piece.data(), size);
    std::array<CryptoPP::byte, CryptoPP::Weak::MD5::DIGESTSIZE> digest;
    hash.Final(digest.data());
    return QByteArray(reinterpret_cast<const char*>(digest.data()), digest.size()).toHex().toStdString();
}

size_t readInto(char* bytes, size_t size, size_t count, void* file) {
    return std::fread(bytes, size, count, static_cast<FILE*>(file));
}

size_t writeFrom(char* bytes, size_t size, size_t count, void* file) {
    return file != nullptr ? std::fwrite(bytes, size, count, static_cast<FILE*>(file)) : size * count;
}

/// A POST of the whole file, or a GET into it, with nothing but libcurl.
void exchangeBarely(const std::string& url, const std::string& cookie, const QString& path, bool upload) {
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(curl_slist_append(nullptr, "Expect:"),
                                                                              curl_slist_free_all);
    const File file = openFile(path, upload ? "rb" : "wb");
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl.get(), CURLOPT_COOKIE, cookie.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl.get(), CURLOPT_BUFFERSIZE, kCurlBuffer);
    if (upload) {
        curl_easy_setopt(curl.get(), CURLOPT_POST, 1L);
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t{QFileInfo(path).size()});
        curl_easy_setopt(curl.get(), CURLOPT_UPLOAD_BUFFERSIZE, kCurlBuffer);
        curl_easy_setopt(curl.get(), CURLOPT_READFUNCTION, readInto);
        curl_easy_setopt(curl.get(), CURLOPT_READDATA, file.get());
    }
    // The upload's answer is not kept.
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, writeFrom);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, upload ? nullptr : file.get());
    long status = 0;
    bench::require(curl_easy_perform(curl.get()) == CURLE_OK &&
                       curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200,
                   "the bare exchange succeeds");
}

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
    explicit RoundTrip(test::Platform& platform) : platform_(platform) {}

    void makeFile(int64_t size) {
        size_ = size;
        const QByteArray block = test::randomBytes(kMiB);
        QFile file(source_);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        while (file.pos() < size) {
            const qint64 piece = std::min<qint64>(kMiB, size - file.pos());
            bench::require(file.write(block.constData(), piece) == piece, "the file is written");
        }
    }

    double ours() {
        return measure([this] { transfer(copy_, false, transfer(source_, true, 0)); });
    }

    /// The addresses come from the same remote calls as ours, made straight through their service client.
    double floor() {
        const std::string cookie = LoginContext::current().cookieText();
        const CloudDiskClient& disk = *CloudDiskClient::get();
        return measure([&] {
            const std::string md5 = md5Of(source_);
            bench::require(md5.size() == 2 * CryptoPP::Weak::MD5::DIGESTSIZE, "the digest is taken");
            KVNS::UploadTickets tickets;
            bench::require(disk.readyUploadUser(kRootFolder, {{"source.bin", "application/octet-stream", md5, size_}},
                                                tickets) == 0 &&
                               !tickets.empty() && !tickets.front().uploadUrl.empty(),
                           "the bare upload is given an address");
            const int64_t fileId = tickets.front().fileId;
            exchangeBarely(tickets.front().uploadUrl, cookie, source_, true);
            std::string spare1, spare2;
            bench::require(disk.uploadUserEnd(fileId, true, spare1, spare2) == 0, "the whole file has arrived");
            std::string from;
            bench::require(disk.getSelfDownUrl(fileId, {}, from) == 0 && !from.empty(),
                           "the bare download is given an address");
            exchangeBarely(from, cookie, copy_, false);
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

    test::Platform& platform_;
    int64_t size_ = 0;
    const QString source_ = test::scratchPath("source.bin");
    const QString copy_ = test::scratchPath("copy.bin");
};

int run(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    test::Platform platform({.recording = false});
    platform.signIn();
    // Both sides cross it: each of our blocks and remote calls, and each of the floor's requests and calls.
    platform.setLatency(kLatency);
    RoundTrip trip(platform);
    const int rounds = bench::roundsOr(kRounds);
    std::vector<std::pair<const char*, int64_t>> sizes{{"/tenth", kLargeFile / 10}};
    if (qEnvironmentVariableIsEmpty("BENCH_SMALL_ONLY"))
        sizes.emplace_back("", kLargeFile);
    for (const auto& [suffix, size] : sizes) {
        trip.makeFile(size);
        const long before = peakResidentKiB();
        bench::compare(
            fmt::format("transfer{}", suffix), rounds, [&] { return trip.ours(); }, [&] { return trip.floor(); });
        fmt::print("transfer{} peak resident memory grew by {:.1f} MiB, the sandbox's included\n", suffix,
                   static_cast<double>(peakResidentKiB() - before) / 1024);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return test::runIsolated(argc, argv, test::Screen::Headless, [&] { return run(argc, argv); });
}
