#include "content/PackageDownloader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "services/ContentServer.h"

namespace velmora {

namespace {

bool fileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// An update fetches every file under this prefix beside the file it replaces; the
// new files take their places together once all of them are whole.
constexpr const char* kStagedPrefix = ".update.";
// In the descriptor folder while the staged files take their places: one line
// "staged<TAB>final" per file, the product description last. A run stopped half-way
// through finishes the job at the next start.
constexpr const char* kCommitFileName = ".update-commit";
// Every name the downloader keeps for itself in a package's folders starts so: the
// staged files, the commit list and the temporary files written beside it.
constexpr std::string_view kOwnNamesPrefix = ".update";

}  // namespace

bool PackageDownloader::isOwnFileName(std::string_view name) {
  return name.substr(0, kOwnNamesPrefix.size()) == kOwnNamesPrefix || name == kTemporaryDownloadName;
}

std::string PackageDownloader::stagedName(const std::string& filename) { return kStagedPrefix + filename; }

std::string PackageDownloader::commitFilePath() const {
  return (descriptorFolderPath_.empty() ? destinationFolderPath_ : descriptorFolderPath_) + "/" + kCommitFileName;
}

std::optional<std::pair<std::string, std::string>> PackageDownloader::commitMoveOf(std::string_view line) const {
  const std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return std::nullopt;
  const std::string_view staged = line.substr(0, tab), final = line.substr(tab + 1);
  // The only moves an update makes: "<folder>/.update.<name>" to "<folder>/<name>", in
  // the folder that holds <name>, for a name a package may have.
  const std::size_t slash = final.rfind('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string name(final.substr(slash + 1));
  if (!isPlainFileName(name) || isOwnFileName(name)) return std::nullopt;
  if (final != fullPathForFile(name) || staged != pathForFile(name) + "/" + stagedName(name)) return std::nullopt;
  // Renaming moves the link itself, never its target; still only a file the update
  // fetched is a staged file, so a link or a folder under a staged name is left.
  struct stat st;
  if (::lstat(std::string(staged).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return std::make_pair(std::string(staged), std::string(final));
}

void PackageDownloader::replayCommitList(bool interrupted) {
  const std::string path = commitFilePath();
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return;
  Result<std::string> text =
      S_ISREG(st.st_mode) ? readFile(path, 1u << 20) : Result<std::string>::failure("not a file");
  if (text.ok()) {
    std::size_t moved = 0;
    std::size_t start = 0;
    const std::string& lines = text.value();
    while (start < lines.size()) {
      std::size_t end = lines.find('\n', start);
      if (end == std::string::npos) end = lines.size();
      const std::string_view line = std::string_view(lines).substr(start, end - start);
      start = end + 1;
      if (line.empty()) continue;
      const auto move = commitMoveOf(line);
      if (!move) {
        logLine(
            "PackageDownloader: a line of the update list in %s is not a staged file of the package taking its "
            "place; dropped: \"%.*s\"",
            path.c_str(), static_cast<int>(std::min<std::size_t>(line.size(), 300)), line.data());
        continue;
      }
      if (std::rename(move->first.c_str(), move->second.c_str()) == 0) ++moved;
    }
    if (interrupted)
      logLine("PackageDownloader: an update stopped while its files took their places; %zu more put in place", moved);
  } else {
    logLine("PackageDownloader: the update list %s cannot be read; removed", path.c_str());
  }
  std::remove(path.c_str());
}

void PackageDownloader::removeStagedFiles() {
  for (const FileEntry& entry : fileEntriesOf(packageDescription_, false)) {
    const std::string staged = pathForFile(entry.filename) + "/" + stagedName(entry.filename);
    struct stat st;
    if (::lstat(staged.c_str(), &st) == 0) std::remove(staged.c_str());
  }
}

bool PackageDownloader::commitStagedFiles() {
  // The descriptor last: until it moves, the old version stays recorded.
  std::vector<FileEntry> entries = fileEntriesOf(packageDescription_, false);
  std::stable_partition(entries.begin(), entries.end(),
                        [](const FileEntry& e) { return e.filename != kProductDescriptionFileName; });
  std::string plan;
  for (const FileEntry& e : entries)
    plan += pathForFile(e.filename) + "/" + stagedName(e.filename) + "\t" + fullPathForFile(e.filename) + "\n";
  // The list is written as a new file, never through whatever stands under its name.
  std::remove(commitFilePath().c_str());
  if (!writeFileAtomically(commitFilePath(), plan).ok()) {
    logLine("PackageDownloader: the update's file list cannot be written; the update is dropped");
    removeStagedFiles();
    return false;
  }
  replayCommitList(false);
  return true;
}

PackageDownloader::~PackageDownloader() { alive_.reset(); }

std::vector<PackageDownloader::FileEntry> PackageDownloader::fileEntriesOf(const Value& descriptor, bool log) {
  std::vector<FileEntry> entries;
  for (const Value& file : descriptor[kPackageFilesKey].array()) {
    const std::string& name = file[kFileNameKey].string();
    if (!file.isDictionary() || !isPlainFileName(name)) {
      if (log) logLine("PackageDownloader: a file entry named \"%s\" is not a plain file name; left out", name.c_str());
      continue;
    }
    if (isOwnFileName(name)) {
      // The downloader's own files (staged copies, the update list, the transfer's
      // temporary file) share the package's folders: a package naming one could have
      // the downloader obey or overwrite what it wrote.
      if (log) {
        const std::string& folder = descriptor[kPackageDescriptorFolderKey].string().empty()
                                        ? descriptor[kPackageDestinationFolderKey].string()
                                        : descriptor[kPackageDescriptorFolderKey].string();
        logLine(
            "PackageDownloader: the package of %s lists a file named \"%s\", a name the downloader keeps for "
            "itself; left out",
            folder.c_str(), name.c_str());
      }
      continue;
    }
    FileEntry entry{name, std::nullopt, file[kFileURLInBaseRepositoryKey].string(),
                    file[kFileURLInCDNRepositoryKey].string()};
    if (file[kFileSizeKey].isNumber() || file[kFileSizeKey].isString())
      entry.filesize = std::max<std::int64_t>(0, file[kFileSizeKey].toInteger());
    entries.push_back(std::move(entry));
  }
  return entries;
}

void PackageDownloader::setPackageDescriptor(const Value& descriptor, bool updateMode) {
  updateMode_ = updateMode;
  packageDescription_ = descriptor;
  destinationFolderPath_ = descriptor[kPackageDestinationFolderKey].string();
  descriptorFolderPath_ = descriptor[kPackageDescriptorFolderKey].string();
  if (!destinationFolderPath_.empty()) makeDirectories(destinationFolderPath_);
  if (!descriptorFolderPath_.empty()) makeDirectories(descriptorFolderPath_);
  if (!destinationFolderPath_.empty() || !descriptorFolderPath_.empty()) replayCommitList(true);
  countPackage();
}

void PackageDownloader::countPackage() {
  missingFiles_.clear();
  packageSize_ = 0;
  missingPackageSize_ = 0;
  descriptorRefused_ = false;
  std::int64_t total = 0;
  std::int64_t missing = 0;
  std::vector<FileEntry> missingFiles;
  for (FileEntry& entry : fileEntriesOf(packageDescription_)) {
    std::int64_t size = entry.filesize.value_or(0);
    if (__builtin_add_overflow(total, size, &total)) {
      // Announced sizes that no package can have: the progress and the free-space
      // check would be computed from a wrapped sum, so nothing of the list is used.
      logLine(
          "PackageDownloader: the file sizes the package's list announces add up past any possible size; "
          "the list is refused");
      descriptorRefused_ = true;
      counted_ = true;
      return;
    }
    if (updateMode_ || !fileExists(fullPathForFile(entry.filename))) {
      missing += size;  // never past total
      missingFiles.push_back(std::move(entry));
    }
  }
  // The product description records the package's version: it is fetched once every
  // other file is whole, wherever the list puts it, so that a cut download never
  // records a version whose files are not all on the device. Files are otherwise
  // fetched from the last entry to the first.
  auto description = std::find_if(missingFiles.begin(), missingFiles.end(),
                                  [](const FileEntry& e) { return e.filename == kProductDescriptionFileName; });
  if (description != missingFiles.end()) std::rotate(missingFiles.begin(), description, description + 1);
  missingFiles_ = std::move(missingFiles);
  packageSize_ = total;
  missingPackageSize_ = missing;
  counted_ = true;
}

float PackageDownloader::downloadProgress() const {
  if (!counted_ || packageSize_ <= 0) return 0.0f;
  return static_cast<float>(1.0 - static_cast<double>(missingPackageSize_) / static_cast<double>(packageSize_));
}

std::string PackageDownloader::pathForFile(std::string_view filename) const {
  if (filename == kProductDescriptionFileName && !descriptorFolderPath_.empty()) return descriptorFolderPath_;
  return destinationFolderPath_;
}

std::string PackageDownloader::fullPathForFile(std::string_view filename) const {
  return pathForFile(filename) + "/" + std::string(filename);
}

void PackageDownloader::startDownload() {
  packageDownloadHasFailed_ = false;
  failureReason_.clear();
  if (descriptorRefused_) {
    packageDownloadHasFailed_ = true;
    failureReason_ = "the package's file list is damaged";
    if (delegate_) delegate_->packageDownloaderDidFailed(*this);
    return;
  }
  downloadNextFile();
}

void PackageDownloader::cancelLoading() {
  fileDownloader_.reset();
  currentEntry_.reset();
}

void PackageDownloader::downloadNextFile() {
  if (!counted_ || descriptorRefused_) return;
  if (missingFiles_.empty()) {
    cancelLoading();
    if (updateMode_ && stagedAny_) {
      stagedAny_ = false;
      if (!commitStagedFiles()) {
        packageDownloadHasFailed_ = true;
        failureReason_ = "the new files could not be put in place";
        if (delegate_) delegate_->packageDownloaderDidFailed(*this);
        return;
      }
    }
    if (delegate_) delegate_->packageDownloaderDidDownload(*this);
    return;
  }
  FileEntry entry = missingFiles_.back();
  bool fromBase =
      regularlyUpdated() || entry.filename == kProductDescriptionFileName || entry.urlInCDNRepository.empty();
  fetch(entry, !fromBase);
}

void PackageDownloader::fetch(const FileEntry& entry, bool fromCDN) {
  fileDownloader_.reset();
  currentEntry_ = entry;
  currentFromCDN_ = fromCDN;
  // An update's files wait under their staged names until every one is whole.
  if (updateMode_) stagedAny_ = true;
  fileDownloader_ = StandardFileDownloader::create(
      updateMode_ ? stagedName(entry.filename) : entry.filename, pathForFile(entry.filename),
      fromCDN ? entry.urlInCDNRepository : entry.urlInBaseRepository, this,
      !regularlyUpdated() && entry.filename != kProductDescriptionFileName, entry.filesize);
}

void PackageDownloader::fileDownloaderReceivedDataSize(FileDownloader& downloader, std::uint32_t bytes) {
  if (&downloader != fileDownloader_.get()) return;
  missingPackageSize_ = std::max<std::int64_t>(0, missingPackageSize_ - bytes);
  if (delegate_) delegate_->packageDownloaderStatusUpdate(*this);
}

void PackageDownloader::fileDownloaderDidFinishLoading(FileDownloader& downloader) {
  if (&downloader != fileDownloader_.get()) return;
  std::weak_ptr<bool> alive = alive_;
  if (delegate_) delegate_->packageDownloaderStatusUpdate(*this);
  if (!alive.lock()) return;
  if (!missingFiles_.empty()) missingFiles_.pop_back();
  if (!packageDownloadHasFailed_) downloadNextFile();
}

void PackageDownloader::fileDownloaderDidFail(FileDownloader& downloader, const std::string& reason) {
  if (&downloader != fileDownloader_.get()) return;
  if (currentFromCDN_ && currentEntry_) {
    // The content delivery network missed: the base repository is asked once.
    FileEntry entry = *currentEntry_;
    fetch(entry, false);
    return;
  }
  packageDownloadHasFailed_ = true;
  // Nothing answers at the built-in address while no server is named.
  failureReason_ = isExpectedContentServerFailure(downloader.remoteURL()) ? "no content server is set" : reason;
  cancelLoading();
  // A stopped update keeps the old files and the old version: its new files go.
  if (updateMode_) {
    removeStagedFiles();
    stagedAny_ = false;
    countPackage();  // every file to fetch again at the next start
  }
  if (delegate_) delegate_->packageDownloaderDidFailed(*this);
}

}  // namespace velmora
