#include "content/PackageDownloader.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

namespace velmora {

namespace {

bool fileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

PackageDownloader::~PackageDownloader() { alive_.reset(); }

std::vector<PackageDownloader::FileEntry> PackageDownloader::fileEntriesOf(const Value& descriptor) {
  std::vector<FileEntry> entries;
  for (const Value& file : descriptor[kPackageFilesKey].array()) {
    const std::string& name = file[kFileNameKey].string();
    if (!file.isDictionary() || !isPlainFileName(name) || name == kTemporaryDownloadName) {
      logLine("PackageDownloader: a file entry named \"%s\" is not a plain file name; left out", name.c_str());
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
  if (descriptorRefused_) {
    packageDownloadHasFailed_ = true;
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
  fileDownloader_ = StandardFileDownloader::create(entry.filename, pathForFile(entry.filename),
                                                   fromCDN ? entry.urlInCDNRepository : entry.urlInBaseRepository, this,
                                                   !regularlyUpdated(), entry.filesize);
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

void PackageDownloader::fileDownloaderDidFail(FileDownloader& downloader, const std::string&) {
  if (&downloader != fileDownloader_.get()) return;
  if (currentFromCDN_ && currentEntry_) {
    // The content delivery network missed: the base repository is asked once.
    FileEntry entry = *currentEntry_;
    fetch(entry, false);
    return;
  }
  packageDownloadHasFailed_ = true;
  cancelLoading();
  if (delegate_) delegate_->packageDownloaderDidFailed(*this);
}

}  // namespace velmora
