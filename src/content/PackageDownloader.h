#pragma once
// One content package brought onto the device file by file: which of its files are
// missing, each fetched in its turn through the transfer queue, from the content
// delivery network with the base repository behind it, with progress for its owner.
//
// Contents
//   descriptor keys                 "destinationFolder", "descriptorFolder", "files",
//                                   "productIsRegularlyUpdated"; file entry keys
//   PackageDownloaderDelegate       didDownload, didFailed, statusUpdate
//   PackageDownloader               setPackageDescriptor (counts the missing files),
//                                   packageIsComplete, downloadProgress, startDownload,
//                                   cancelLoading, fullPathForFile / pathForFile
//
// A package-downloader descriptor is a dictionary: the folder of the package's files,
// the folder of its "productDescription.xml" (the destination folder when absent), and
// the file entries {"filename", "filesize", "fileURLInBaseRepository",
// "fileURLInCDNRepository"}. Entries come from a server: one whose "filename" is not a
// plain file name ("../x", "a/b", ""), is one the downloader keeps for its own files
// (".update" and every name under it, "tempFile.bin"), or cannot be stored as it is (a
// control character, or too long for its staged copy: longestFileName) is left out with a
// log line, so no file is ever written outside the package's folders and no package file
// stands where the downloader keeps its own. Such a package cannot be brought whole: it
// never counts as complete, nothing of it is fetched, a start reports a failure with the
// reason, and an installed version stays as it is. Only a regular file counts as one of the package's files on
// the device: a link or a folder at its place is missing. Files are fetched from the
// last entry to the first, except "productDescription.xml" (it records the package's
// version), which is fetched after every other file wherever the list puts it.
//
// An update fetches every file under a staged name (".update.<name>") beside the one it
// replaces; once all are whole they take their places, the product description last.
// Before the first moves, every staged file is checked to be there and every place to
// hold no folder; what stands in the way fails the update with nothing moved. The moves
// are written first in a commit list (".update-commit" in the descriptor folder), so
// that a run stopped during them is finished at the next setPackageDescriptor. That
// list is obeyed only line by line for what an update writes there: a regular file
// "<folder>/.update.<name>" moved to "<folder>/<name>", <folder> the package's folder of
// that name; any other line is dropped with a log line, and the product description
// moves only when no line was dropped or failed and no other staged file is left. So
// an update ends with the old version recorded (and its staged files removed, to be
// fetched again at the next check), or with the new version and all its new files; a
// failed one says why in failureReason. (Only a rename refused by the disk half-way
// through leaves some new files beside the old version's record.)
//
// Reports come on the main run loop; a package that is already complete reports its
// completion inside startDownload. Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/FileDownloader.h"
#include "platform/foundation/Value.h"

namespace velmora {

inline constexpr const char* kPackageDestinationFolderKey = "destinationFolder";
inline constexpr const char* kPackageDescriptorFolderKey = "descriptorFolder";
inline constexpr const char* kPackageFilesKey = "files";
inline constexpr const char* kProductIsRegularlyUpdatedKey = "productIsRegularlyUpdated";
inline constexpr const char* kFileNameKey = "filename";
inline constexpr const char* kFileSizeKey = "filesize";
inline constexpr const char* kFileURLInBaseRepositoryKey = "fileURLInBaseRepository";
inline constexpr const char* kFileURLInCDNRepositoryKey = "fileURLInCDNRepository";

class PackageDownloader;

class PackageDownloaderDelegate {
 public:
  virtual ~PackageDownloaderDelegate() = default;
  virtual void packageDownloaderDidDownload(PackageDownloader& downloader) = 0;   // the package is complete
  virtual void packageDownloaderDidFailed(PackageDownloader& downloader) = 0;     // stopped on a failure
  virtual void packageDownloaderStatusUpdate(PackageDownloader& downloader) = 0;  // progress changed
};

class PackageDownloader : public FileDownloaderDelegate {
 public:
  // One file of the package as its descriptor lists it.
  struct FileEntry {
    std::string filename;
    std::optional<std::int64_t> filesize;  // bytes; nullopt when the entry gives none
    std::string urlInBaseRepository;
    std::string urlInCDNRepository;
  };

  PackageDownloader() = default;
  ~PackageDownloader() override;  // drops the current transfer
  PackageDownloader(const PackageDownloader&) = delete;
  PackageDownloader& operator=(const PackageDownloader&) = delete;

  void setPackageDescriptor(const Value& descriptor) { setPackageDescriptor(descriptor, false); }
  // Keeps the descriptor, creates its folders and counts the missing files; in update
  // mode every file counts as missing. A download under way goes on with the new count.
  virtual void setPackageDescriptor(const Value& descriptor, bool updateMode);

  // Every file of the package is on the device.
  virtual bool packageIsComplete() const {
    return counted_ && !descriptorRefused_ && refusedEntry_.empty() && missingFiles_.empty();
  }
  // The list announced file sizes whose sum does not fit: nothing of it is fetched and
  // a start reports a failure.
  bool descriptorRefused() const { return descriptorRefused_; }
  // 0 to 1: the share of the package's bytes on the device (0 before a count).
  virtual float downloadProgress() const;
  // Clears the failure mark and fetches the next missing file.
  virtual void startDownload();
  // Drops the current file transfer; nothing more is reported of it.
  virtual void cancelLoading();

  // The descriptor folder for "productDescription.xml", the destination folder else.
  std::string pathForFile(std::string_view filename) const;
  std::string fullPathForFile(std::string_view filename) const;

  PackageDownloaderDelegate* delegate() const { return delegate_; }
  void setDelegate(PackageDownloaderDelegate* delegate) { delegate_ = delegate; }

  const Value& packageDescription() const { return packageDescription_; }
  const std::string& destinationFolderPath() const { return destinationFolderPath_; }
  const std::string& descriptorFolderPath() const { return descriptorFolderPath_; }
  const std::vector<FileEntry>& missingFiles() const { return missingFiles_; }
  std::int64_t packageSize() const { return packageSize_; }
  std::int64_t missingPackageSize() const { return missingPackageSize_; }
  bool updateMode() const { return updateMode_; }
  bool packageDownloadHasFailed() const { return packageDownloadHasFailed_; }
  // Why the last run failed, in words for the user ("" before a failure, cleared by a start).
  const std::string& failureReason() const { return failureReason_; }
  // A file transfer is waiting in the queue or under way.
  bool isDownloading() const { return static_cast<bool>(fileDownloader_); }
  const FileDownloader* currentFileDownloader() const { return fileDownloader_.get(); }

  // The file entries of a descriptor that a package may have: plain file names that can
  // be stored, none of the downloader's own; the others are left out, with a log line
  // when `log`. The first left out sets `refused` to why, in words for the user.
  static std::vector<FileEntry> fileEntriesOf(const Value& descriptor, bool log = true, std::string* refused = nullptr);
  // Names the downloader writes for itself in a package's folders.
  static bool isOwnFileName(std::string_view name);
  // The longest name a package's file may have, in bytes: its staged copy's name is
  // longer by ".update." and must still fit a file system's 255 bytes.
  static std::size_t longestFileName();
  // Why a package's file cannot have this name ("holds a control character", "is 250
  // bytes long, ..."), or "" when it can as far as storing goes.
  static std::string unstorableNameReason(std::string_view name);

 protected:
  void fileDownloaderReceivedDataSize(FileDownloader& downloader, std::uint32_t bytes) override;
  void fileDownloaderDidFinishLoading(FileDownloader& downloader) override;
  void fileDownloaderDidFail(FileDownloader& downloader, const std::string& reason) override;

  void countPackage();
  static std::string stagedName(const std::string& filename);
  std::string commitFilePath() const;
  // One move of an update's commit: a staged file of the package to its place.
  struct CommitMove {
    std::string name, staged, final;
  };
  // The moves of this package's update, in order, the product description last.
  std::vector<CommitMove> commitPlan() const;
  static std::string commitListText(const std::vector<CommitMove>& moves);
  // Puts an update's staged files in place, through the commit list; false (with
  // failureReason set and the staged files removed) when they cannot all be.
  bool commitStagedFiles();
  // Finishes the commit list a stopped run left: obeys its lines that move a staged file
  // of this package into its place, drops the others (each logged), then removes it.
  void replayCommitList();
  enum class CommitLine { Move, Done, Refused };
  // A line of the commit list: a move to make, one made before the run stopped (no
  // staged file any more), or no move an update of this package makes.
  CommitLine commitMoveOf(std::string_view line, CommitMove& move) const;
  bool stagedFilesLeftBesideTheDescriptor() const;
  void removeStagedFiles();
  void downloadNextFile();
  // Ends the run on a failure, with the reason: the transfer dropped, an update's staged
  // files removed, the delegate told.
  void stopRun(const std::string& reason);
  void fetch(const FileEntry& entry, bool fromCDN);
  bool regularlyUpdated() const { return packageDescription_[kProductIsRegularlyUpdatedKey].toBool(); }

  Value packageDescription_;
  std::string destinationFolderPath_;
  std::string descriptorFolderPath_;
  std::vector<FileEntry> missingFiles_;
  bool counted_ = false;
  bool descriptorRefused_ = false;
  std::string refusedEntry_;  // why the package cannot be fetched (an entry left out), "" when it can
  PackageDownloaderDelegate* delegate_ = nullptr;
  std::unique_ptr<FileDownloader> fileDownloader_;
  std::optional<FileEntry> currentEntry_;
  bool currentFromCDN_ = false;
  std::int64_t packageSize_ = 0;
  std::int64_t missingPackageSize_ = 0;
  bool updateMode_ = false;
  bool stagedAny_ = false;  // an update fetched files under their staged names
  bool packageDownloadHasFailed_ = false;
  std::string failureReason_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmora
