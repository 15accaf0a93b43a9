#pragma once
// One remote file fetched into a local folder, in its turn in the transfer queue.
//
// Contents
//   FileDownloaderDelegate     receivedDataSize (each piece written), didFinishLoading,
//                              didFail (with a reason); every transfer ends with one of the two
//   FileDownloader             the queue's requester: file name, folder, address, delegate
//   StandardFileDownloader     the HTTP transfer: create() joins the queue, the transfer
//                              starts with the token
//   kTemporaryDownloadName     "tempFile.bin", the file a transfer writes before it is whole
//   kFileSizeLimit             bound on a file whose size is not known
//
// A transfer writes "tempFile.bin" in the destination folder and renames it over the
// destination only once the whole body has arrived, so a cut or refused transfer leaves
// the file that was there untouched (and removes its temporary file). The folder must be
// the user's own (checked, then held open); the temporary file is made new there, never
// written through what stood under its name. Only a 2xx answer is a file. A time-out or
// a lost connection (a compressed body cut short is one, whatever length it stated)
// restarts the file from its first byte, at most 10 times. A body larger than its bound
// (the expected size plus a margin, else kFileSizeLimit) fails the transfer. Each failure
// is one log line.
//
// Reports arrive on the main run loop, never inside create(); a delegate may destroy the
// downloader from inside any report. Destroying a downloader leaves the queue, stops its
// transfer and removes its temporary file; nothing is reported. Main thread only.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "content/FileDownloadArbiter.h"
#include "platform/foundation/Files.h"
#include "platform/net/URLConnection.h"

namespace velmora {

inline constexpr const char* kTemporaryDownloadName = "tempFile.bin";
inline constexpr const char* kProductDescriptionFileName = "productDescription.xml";
inline constexpr std::int64_t kFileSizeLimit = std::int64_t(256) << 20;

class FileDownloader;

class FileDownloaderDelegate {
 public:
  virtual ~FileDownloaderDelegate() = default;
  virtual void fileDownloaderReceivedDataSize(FileDownloader& downloader, std::uint32_t bytes) = 0;
  virtual void fileDownloaderDidFinishLoading(FileDownloader& downloader) = 0;
  virtual void fileDownloaderDidFail(FileDownloader& downloader, const std::string& reason) = 0;
};

class FileDownloader : public FileDownloadTokenRequester {
 public:
  // `allowCaching` is forced off for the package descriptor. Joins no queue by itself.
  FileDownloader(std::string localFilename, std::string localFolder, std::string remoteURL,
                 FileDownloaderDelegate* delegate, bool allowCaching);
  ~FileDownloader() override;  // leaves the queue
  FileDownloader(const FileDownloader&) = delete;
  FileDownloader& operator=(const FileDownloader&) = delete;

  void obtainsAccessToken() override { startDownload(); }
  virtual void startDownload() {}
  // Gives the token back.
  virtual void closeDownload();

  const std::string& remoteURL() const { return remoteURL_; }
  const std::string& localFilename() const { return localFilename_; }
  const std::string& localFolder() const { return localFolder_; }
  bool allowCaching() const { return allowCaching_; }
  FileDownloaderDelegate* delegate() const { return delegate_; }

 protected:
  FileDownloadArbiter& fileDownloadArbiter_;
  FileDownloaderDelegate* delegate_;
  std::string remoteURL_;
  std::string localFilename_;
  std::string localFolder_;
  bool allowCaching_;
};

class StandardFileDownloader : public FileDownloader, private URLConnectionDelegate {
 public:
  // Makes the downloader and queues it; when the queue is free the transfer starts
  // before this returns. `expectedSize` (bytes) bounds the body together with a margin.
  static std::unique_ptr<StandardFileDownloader> create(std::string localFilename, std::string localFolder,
                                                        std::string remoteURL, FileDownloaderDelegate* delegate,
                                                        bool allowCaching,
                                                        std::optional<std::int64_t> expectedSize = std::nullopt);
  ~StandardFileDownloader() override;

  void startDownload() override;

  // Bytes a body may have: the expected size plus a margin, else kFileSizeLimit.
  static std::int64_t sizeLimitFor(std::optional<std::int64_t> expectedSize);
  // The address with the characters a URL cannot hold percent-escaped as UTF-8.
  static std::string escapedURL(std::string_view address);

  int retriesLeft() const { return maxNbTimeout_; }
  bool isTransferring() const { return static_cast<bool>(presentConnection_); }

 private:
  StandardFileDownloader(std::string localFilename, std::string localFolder, std::string remoteURL,
                         FileDownloaderDelegate* delegate, bool allowCaching, std::optional<std::int64_t> expectedSize);

  void connectionDidReceiveResponse(URLConnection&, const URLResponse& response) override;
  void connectionDidReceiveData(URLConnection&, std::string_view data) override;
  void connectionDidFinishLoading(URLConnection&) override;
  void connectionDidFail(URLConnection&, const URLError& error) override;

  void startTransfer();
  void discardTemporaryFile();
  // Ends the transfer: no more callbacks of the connection, the token given back, one
  // log line and the failure report (the last thing done: the delegate may destroy us).
  void fail(const std::string& reason);

  std::string dstFileRef_;
  std::string tempDstFileRef_;
  std::FILE* downloadedFileOutput_ = nullptr;
  std::optional<OwnFolder> folder_;  // localFolder_, checked and held open while a file is written
  std::unique_ptr<URLConnection> presentConnection_;
  URLRequest urlRequest_;
  int maxNbTimeout_ = 0;
  std::int64_t sizeLimit_ = kFileSizeLimit;
  std::int64_t received_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmora
