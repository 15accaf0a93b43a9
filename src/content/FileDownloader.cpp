#include "content/FileDownloader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "content/TransferTimeouts.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace velmora {

namespace {

constexpr int kRetriesPerFile = 10;

// The text of an HTTP status, as the failure report gives it.
std::string statusText(int status) {
  const char* text = nullptr;
  switch (status) {
    case 400: text = "bad request"; break;
    case 401: text = "unauthorized"; break;
    case 403: text = "forbidden"; break;
    case 404: text = "not found"; break;
    case 408: text = "request timed out"; break;
    case 410: text = "no longer exists"; break;
    case 500: text = "internal server error"; break;
    case 502: text = "bad gateway"; break;
    case 503: text = "service unavailable"; break;
    case 504: text = "gateway timed out"; break;
    default:
      text = status >= 500 ? "server error" : status >= 400 ? "client error" : status >= 300 ? "redirected" : "no file";
  }
  return "HTTP " + std::to_string(status) + " " + text;
}

// Characters a URL holds as they are: letters, digits, the unreserved and reserved
// marks, and '%' (an address that is already escaped stays as it is).
bool keepsInURL(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return c != 0 && std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr;
}

}  // namespace

// --- FileDownloader -----------------------------------------------------------

FileDownloader::FileDownloader(std::string localFilename, std::string localFolder, std::string remoteURL,
                               FileDownloaderDelegate* delegate, bool allowCaching)
    : fileDownloadArbiter_(FileDownloadArbiter::sharedArbiter()),
      delegate_(delegate),
      remoteURL_(std::move(remoteURL)),
      localFilename_(std::move(localFilename)),
      localFolder_(std::move(localFolder)),
      allowCaching_(allowCaching && localFilename_ != kProductDescriptionFileName) {}

FileDownloader::~FileDownloader() { fileDownloadArbiter_.releasesAccessToken(*this); }

void FileDownloader::closeDownload() { fileDownloadArbiter_.releasesAccessToken(*this); }

// --- StandardFileDownloader ---------------------------------------------------

std::unique_ptr<StandardFileDownloader> StandardFileDownloader::create(std::string localFilename,
                                                                       std::string localFolder, std::string remoteURL,
                                                                       FileDownloaderDelegate* delegate,
                                                                       bool allowCaching,
                                                                       std::optional<std::int64_t> expectedSize) {
  std::unique_ptr<StandardFileDownloader> d(new StandardFileDownloader(
      std::move(localFilename), std::move(localFolder), std::move(remoteURL), delegate, allowCaching, expectedSize));
  d->fileDownloadArbiter_.requiresAccessToken(*d);
  return d;
}

StandardFileDownloader::StandardFileDownloader(std::string localFilename, std::string localFolder,
                                               std::string remoteURL, FileDownloaderDelegate* delegate,
                                               bool allowCaching, std::optional<std::int64_t> expectedSize)
    : FileDownloader(std::move(localFilename), std::move(localFolder), std::move(remoteURL), delegate, allowCaching),
      sizeLimit_(sizeLimitFor(expectedSize)) {}

StandardFileDownloader::~StandardFileDownloader() {
  alive_.reset();
  if (presentConnection_) presentConnection_->cancel();
  discardTemporaryFile();
}

std::int64_t StandardFileDownloader::sizeLimitFor(std::optional<std::int64_t> expectedSize) {
  // A file may have changed a little since its size was written down: it may grow to
  // twice its size, or by 1 MiB for a small one.
  if (!expectedSize || *expectedSize < 0) return kFileSizeLimit;
  constexpr std::int64_t kMargin = std::int64_t(1) << 20;
  return std::min(*expectedSize, kFileSizeLimit) + std::max(std::min(*expectedSize, kFileSizeLimit), kMargin);
}

std::string StandardFileDownloader::escapedURL(std::string_view address) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(address.size());
  for (char ch : address) {
    auto c = static_cast<unsigned char>(ch);
    if (keepsInURL(c)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

void StandardFileDownloader::startDownload() {
  maxNbTimeout_ = kRetriesPerFile;
  dstFileRef_ = localFolder_ + "/" + localFilename_;
  tempDstFileRef_ = localFolder_ + "/" + kTemporaryDownloadName;
  if (!isPlainFileName(localFilename_) || localFilename_ == kTemporaryDownloadName || localFolder_.empty()) {
    // Refused before anything is written; reported on the loop like any failure.
    std::weak_ptr<bool> alive = alive_;
    RunLoop::current().post([this, alive] {
      if (alive.lock()) fail("\"" + localFilename_ + "\" is not a file name inside \"" + localFolder_ + "\"");
    });
    return;
  }
  // There is no URL cache: a transfer that may be answered from one simply loads again.
  urlRequest_ = URLRequest(escapedURL(remoteURL_), transferTimeout(kFileDownloadTimeout));
  // Bounded as it arrives, decoded: a compressed answer is stopped at the bound.
  urlRequest_.maximumBodyBytes = static_cast<std::size_t>(sizeLimit_);
  startTransfer();
}

void StandardFileDownloader::startTransfer() {
  received_ = 0;
  presentConnection_ = URLConnection::start(urlRequest_, this);
}

void StandardFileDownloader::discardTemporaryFile() {
  if (!downloadedFileOutput_) return;
  std::fclose(downloadedFileOutput_);
  downloadedFileOutput_ = nullptr;
  if (folder_) ::unlinkat(folder_->fd(), kTemporaryDownloadName, 0);
  folder_.reset();
}

void StandardFileDownloader::connectionDidReceiveResponse(URLConnection&, const URLResponse& response) {
  if (response.statusCode < 200 || response.statusCode > 299) {
    fail(statusText(response.statusCode));
    return;
  }
  if (response.expectedContentLength > sizeLimit_) {
    fail("a file of " + std::to_string(response.expectedContentLength) + " bytes is larger than the " +
         std::to_string(sizeLimit_) + " allowed");
    return;
  }
  // The destination stays as it is until the whole body is in the temporary file, made
  // new in a folder of the user's own, held open until the file takes its place: what
  // stood under the temporary name (a stale file, a link: never what it leads to) goes.
  Result<OwnFolder> folder = OwnFolder::open(localFolder_);
  if (!folder) {
    fail("cannot write " + tempDstFileRef_ + ": " + folder.error());
    return;
  }
  Result<int> temporary = createFreshFile(*folder, kTemporaryDownloadName);
  if (temporary) downloadedFileOutput_ = ::fdopen(*temporary, "wb");
  if (temporary && !downloadedFileOutput_) ::close(*temporary);
  if (!downloadedFileOutput_) {
    fail("cannot write " + tempDstFileRef_ + ": " + (temporary ? std::strerror(errno) : temporary.error()));
    return;
  }
  folder_.emplace(std::move(*folder));
}

void StandardFileDownloader::connectionDidReceiveData(URLConnection&, std::string_view data) {
  if (!downloadedFileOutput_) return;
  received_ += static_cast<std::int64_t>(data.size());
  if (received_ > sizeLimit_) {
    fail("the file grew larger than the " + std::to_string(sizeLimit_) + " bytes allowed");
    return;
  }
  if (std::fwrite(data.data(), 1, data.size(), downloadedFileOutput_) != data.size()) {
    fail("cannot write " + tempDstFileRef_ + ": " + std::strerror(errno));
    return;
  }
  if (delegate_) delegate_->fileDownloaderReceivedDataSize(*this, static_cast<std::uint32_t>(data.size()));
}

void StandardFileDownloader::connectionDidFinishLoading(URLConnection&) {
  if (!downloadedFileOutput_) {
    fail("the answer had no body");
    return;
  }
  std::FILE* file = downloadedFileOutput_;
  downloadedFileOutput_ = nullptr;
  std::optional<OwnFolder> folder = std::move(folder_);
  folder_.reset();
  bool written = std::fflush(file) == 0 && ::fsync(fileno(file)) == 0;
  written = std::fclose(file) == 0 && written;
  // In the folder the temporary file was made in, whatever its path leads to now.
  if (!written || ::renameat(folder->fd(), kTemporaryDownloadName, folder->fd(), localFilename_.c_str()) != 0) {
    std::string why = std::strerror(errno);
    ::unlinkat(folder->fd(), kTemporaryDownloadName, 0);
    fail("cannot put the file in place at " + dstFileRef_ + ": " + why);
    return;
  }
  presentConnection_.reset();
  if (maxNbTimeout_ < kRetriesPerFile)
    logLine("FileDownloader: %s into %s: whole after its cut, %lld bytes on try %d of %d",
            logText(urlForLog(remoteURL_)).c_str(), logText(localFilename_).c_str(), static_cast<long long>(received_),
            kRetriesPerFile - maxNbTimeout_ + 1, kRetriesPerFile + 1);
  closeDownload();
  if (delegate_) delegate_->fileDownloaderDidFinishLoading(*this);
}

void StandardFileDownloader::connectionDidFail(URLConnection&, const URLError& error) {
  bool retryable = error.code == URLErrorCode::TimedOut || error.code == URLErrorCode::ConnectionLost;
  if (retryable && maxNbTimeout_ > 0) {
    // From the first byte again, into a fresh temporary file. The first cut of a file says
    // why, how far it came and that it is fetched again, once: its end says the rest (whole
    // on which try, or failed on the last), so that a file fetched again and again is seen.
    if (maxNbTimeout_ == kRetriesPerFile)
      logLine(
          "FileDownloader: %s into %s: cut with %lld bytes written (%s); fetched again from its first byte, up "
          "to %d more tries",
          logText(urlForLog(remoteURL_)).c_str(), logText(localFilename_).c_str(), static_cast<long long>(received_),
          logText(error.message, 2 * kLogTextLimit).c_str(), kRetriesPerFile);
    --maxNbTimeout_;
    presentConnection_.reset();
    discardTemporaryFile();
    startTransfer();
    return;
  }
  if (retryable) {
    fail(error.message + " (cut again with " + std::to_string(received_) + " bytes written, the last of " +
         std::to_string(kRetriesPerFile + 1) + " tries)");
    return;
  }
  // Refused as too large, the transfer's message names the bound the answer met: the file's
  // size limit (its decoded bytes), its compressed bytes, its framing, a header line.
  if (error.code == URLErrorCode::AnswerTooLarge)
    fail("the file was refused: " + error.message);
  else
    fail(error.message);
}

void StandardFileDownloader::fail(const std::string& reason) {
  if (presentConnection_) presentConnection_->cancel();
  presentConnection_.reset();
  discardTemporaryFile();
  // The address and the name came from a server, and the reason may quote it.
  logLine("FileDownloader: %s into %s: %s", logText(urlForLog(remoteURL_)).c_str(), logText(localFilename_).c_str(),
          logText(reason, 2 * kLogTextLimit).c_str());
  closeDownload();
  if (delegate_) delegate_->fileDownloaderDidFail(*this, reason);
}

}  // namespace velmora
