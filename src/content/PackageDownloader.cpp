#include "content/PackageDownloader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "services/ContentServer.h"

namespace velmora {

namespace {

// A package's file counts as there only when it is a regular file itself: a link
// standing at its place (to anywhere) or a folder is not the file, and is fetched over.
bool isPackageFile(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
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
// The longest name a file system gives a file (NAME_MAX on Linux's own file systems);
// a package file's staged copy must fit in it too.
constexpr std::size_t kLongestName = 255;
// The commit list is read back whole when it is no larger than this, or than the list
// the package's update writes, whichever is larger.
constexpr std::size_t kCommitListReadLimit = 1u << 20;

}  // namespace

bool PackageDownloader::isOwnFileName(std::string_view name) {
  return name.substr(0, kOwnNamesPrefix.size()) == kOwnNamesPrefix || name == kTemporaryDownloadName;
}

std::size_t PackageDownloader::longestFileName() { return kLongestName - std::string_view(kStagedPrefix).size(); }

std::string PackageDownloader::unstorableNameReason(std::string_view name) {
  if (std::any_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
      }))
    return "holds a control character";
  if (name.size() > longestFileName())
    return "is " + std::to_string(name.size()) + " bytes long, more than the " + std::to_string(longestFileName()) +
           " a package's file may have";
  return {};
}

std::string PackageDownloader::stagedName(const std::string& filename) { return kStagedPrefix + filename; }

std::string PackageDownloader::commitFilePath() const {
  return (descriptorFolderPath_.empty() ? destinationFolderPath_ : descriptorFolderPath_) + "/" + kCommitFileName;
}

std::vector<PackageDownloader::CommitMove> PackageDownloader::commitPlan() const {
  // The descriptor last: until it moves, the old version stays recorded. A name the
  // list gives twice is one file, moved once.
  std::vector<FileEntry> entries = fileEntriesOf(packageDescription_, false);
  std::stable_partition(entries.begin(), entries.end(),
                        [](const FileEntry& e) { return e.filename != kProductDescriptionFileName; });
  std::vector<CommitMove> moves;
  std::set<std::string> seen;
  for (const FileEntry& e : entries) {
    if (!seen.insert(e.filename).second) continue;
    moves.push_back({e.filename, pathForFile(e.filename) + "/" + stagedName(e.filename), fullPathForFile(e.filename)});
  }
  return moves;
}

std::string PackageDownloader::commitListText(const std::vector<CommitMove>& moves) {
  std::string text;
  for (const CommitMove& m : moves) text += m.staged + "\t" + m.final + "\n";
  return text;
}

PackageDownloader::CommitLine PackageDownloader::commitMoveOf(std::string_view line, CommitMove& move) const {
  const std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return CommitLine::Refused;
  const std::string_view staged = line.substr(0, tab), final = line.substr(tab + 1);
  // The only moves an update makes: "<folder>/.update.<name>" to "<folder>/<name>", in
  // the folder that holds <name>, for a name a package may have.
  const std::size_t slash = final.rfind('/');
  if (slash == std::string_view::npos) return CommitLine::Refused;
  const std::string name(final.substr(slash + 1));
  if (!isPlainFileName(name) || isOwnFileName(name)) return CommitLine::Refused;
  if (final != fullPathForFile(name) || staged != pathForFile(name) + "/" + stagedName(name))
    return CommitLine::Refused;
  move = {name, std::string(staged), std::string(final)};
  // Renaming moves the link itself, never its target; still only a file the update
  // fetched is a staged file, so a link or a folder under a staged name is left. No
  // staged file at all: it took its place before the run stopped.
  struct stat st;
  if (::lstat(move.staged.c_str(), &st) != 0) return errno == ENOENT ? CommitLine::Done : CommitLine::Refused;
  return S_ISREG(st.st_mode) ? CommitLine::Move : CommitLine::Refused;
}

bool PackageDownloader::stagedFilesLeftBesideTheDescriptor() const {
  for (const FileEntry& entry : fileEntriesOf(packageDescription_, false))
    if (entry.filename != kProductDescriptionFileName &&
        isPackageFile(pathForFile(entry.filename) + "/" + stagedName(entry.filename)))
      return true;
  return false;
}

void PackageDownloader::replayCommitList() {
  const std::string path = commitFilePath();
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return;
  const std::size_t limit = std::max(kCommitListReadLimit, commitListText(commitPlan()).size());
  Result<std::string> text = S_ISREG(st.st_mode) ? readFile(path, limit) : Result<std::string>::failure("not a file");
  bool whole = text.ok();
  std::size_t moved = 0;
  std::optional<CommitMove> descriptorMove;
  if (!whole) logLine("PackageDownloader: the update list %s cannot be read (%s)", path.c_str(), text.error().c_str());
  const std::string lines = whole ? text.value() : std::string();
  for (std::size_t start = 0; start < lines.size();) {
    std::size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    const std::string_view line = std::string_view(lines).substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    CommitMove move;
    switch (commitMoveOf(line, move)) {
      case CommitLine::Refused:
        logLine(
            "PackageDownloader: a line of the update list in %s is not a staged file of the package taking its "
            "place; dropped: \"%s\"",
            path.c_str(), logText(line, 2 * kLogTextLimit).c_str());
        whole = false;
        break;
      case CommitLine::Done: break;
      case CommitLine::Move:
        if (move.name == kProductDescriptionFileName) {
          descriptorMove = move;  // once every other file is in place
        } else if (Status done = moveOwnEntry(move.staged, move.final); done.ok()) {
          ++moved;
        } else {
          logLine("PackageDownloader: the new \"%s\" cannot take its place: %s", logText(move.name).c_str(),
                  done.error().c_str());
          whole = false;
        }
        break;
    }
  }
  // The version is recorded only once every other new file stands in its place.
  if (descriptorMove) {
    if (whole && !stagedFilesLeftBesideTheDescriptor() &&
        moveOwnEntry(descriptorMove->staged, descriptorMove->final).ok())
      ++moved;
    else
      whole = false;
  }
  // What is still staged is no part of a version: an update fetches all its files again.
  removeStagedFiles();
  if (whole) {
    logLine("PackageDownloader: an update stopped while its files took their places; %zu more put in place", moved);
  } else {
    // The old version stays recorded, so the update is offered and fetched again.
    logLine(
        "PackageDownloader: an update stopped while its files took their places is left unfinished (%zu more put in "
        "place); the old version stays recorded and the update will be fetched again",
        moved);
  }
  removeOwnEntry(path);
}

void PackageDownloader::removeStagedFiles() {
  for (const FileEntry& entry : fileEntriesOf(packageDescription_, false)) {
    const std::string staged = pathForFile(entry.filename) + "/" + stagedName(entry.filename);
    struct stat st;
    if (::lstat(staged.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) removeOwnEntry(staged);
  }
}

bool PackageDownloader::commitStagedFiles() {
  const std::vector<CommitMove> moves = commitPlan();
  auto fail = [this](const std::string& reason) {
    logLine("PackageDownloader: the update of the package of %s is not made: %s",
            (descriptorFolderPath_.empty() ? destinationFolderPath_ : descriptorFolderPath_).c_str(), reason.c_str());
    removeStagedFiles();
    removeOwnEntry(commitFilePath());
    failureReason_ = reason;
    return false;
  };
  // Every move is checked before the first is made, so that what stands in the way
  // fails the update with nothing moved: the old version with its old files.
  for (const CommitMove& m : moves) {
    struct stat st;
    if (::lstat(m.staged.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
      return fail("the new \"" + logText(m.name) + "\" is missing");
    if (::lstat(m.final.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
      return fail("a folder stands where the new \"" + logText(m.name) + "\" goes");
  }
  // The list is written as a new file, never through whatever stands under its name.
  removeOwnEntry(commitFilePath());
  if (!writeFileAtomically(commitFilePath(), commitListText(moves)).ok())
    return fail("the list of the new files cannot be written");
  for (const CommitMove& m : moves)
    if (Status done = moveOwnEntry(m.staged, m.final); !done.ok())
      return fail("the new \"" + logText(m.name) + "\" cannot take its place: " + done.error());
  removeOwnEntry(commitFilePath());
  return true;
}

PackageDownloader::~PackageDownloader() { alive_.reset(); }

std::vector<PackageDownloader::FileEntry> PackageDownloader::fileEntriesOf(const Value& descriptor, bool log,
                                                                           std::string* refused) {
  std::vector<FileEntry> entries;
  const auto packageFolder = [&descriptor] {
    return descriptor[kPackageDescriptorFolderKey].string().empty() ? descriptor[kPackageDestinationFolderKey].string()
                                                                    : descriptor[kPackageDescriptorFolderKey].string();
  };
  // A package with a file left out cannot be brought whole: the first refusal is why.
  const auto refuse = [&refused](const std::string& why) {
    if (refused && refused->empty()) *refused = why;
  };
  for (const Value& file : descriptor[kPackageFilesKey].array()) {
    const std::string& name = file[kFileNameKey].string();
    if (const std::string why = file.isDictionary() ? unstorableNameReason(name) : std::string(); !why.empty()) {
      // A name that cannot be stored, or written on one line of the update's list.
      if (log)
        logLine("PackageDownloader: the package of %s lists a file named \"%s\", whose name %s; left out",
                packageFolder().c_str(), logText(name).c_str(), why.c_str());
      refuse("the package lists a file whose name " + why + " (\"" + logText(name, 60) + "\")");
      continue;
    }
    if (!file.isDictionary() || !isPlainFileName(name)) {
      if (log)
        logLine("PackageDownloader: a file entry named \"%s\" is not a plain file name; left out",
                logText(name).c_str());
      refuse(file.isDictionary()
                 ? "the package lists a file named \"" + logText(name, 60) + "\", which is not a plain file name"
                 : std::string("the package's list of files holds an entry that is no file"));
      continue;
    }
    if (isOwnFileName(name)) {
      // The downloader's own files (staged copies, the update list, the transfer's
      // temporary file) share the package's folders: a package naming one could have
      // the downloader obey or overwrite what it wrote.
      if (log)
        logLine(
            "PackageDownloader: the package of %s lists a file named \"%s\", a name the downloader keeps for "
            "itself; left out",
            packageFolder().c_str(), logText(name).c_str());
      refuse("the package lists a file named \"" + logText(name, 60) + "\", a name the downloader keeps for itself");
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
  if (!destinationFolderPath_.empty() || !descriptorFolderPath_.empty()) replayCommitList();
  countPackage();
}

void PackageDownloader::countPackage() {
  missingFiles_.clear();
  packageSize_ = 0;
  missingPackageSize_ = 0;
  descriptorRefused_ = false;
  refusedEntry_.clear();
  std::int64_t total = 0;
  std::int64_t missing = 0;
  std::vector<FileEntry> missingFiles;
  for (FileEntry& entry : fileEntriesOf(packageDescription_, true, &refusedEntry_)) {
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
    if (updateMode_ || !isPackageFile(fullPathForFile(entry.filename))) {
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
  downloadNextFile();
}

void PackageDownloader::stopRun(const std::string& reason) {
  packageDownloadHasFailed_ = true;
  failureReason_ = reason;
  cancelLoading();
  // A stopped update keeps the old files and the old version: its new files go.
  if (updateMode_ && stagedAny_) {
    removeStagedFiles();
    stagedAny_ = false;
  }
  if (delegate_) delegate_->packageDownloaderDidFailed(*this);
}

void PackageDownloader::cancelLoading() {
  fileDownloader_.reset();
  currentEntry_.reset();
}

void PackageDownloader::downloadNextFile() {
  if (!counted_) return;
  // A list that cannot be brought whole, at the start or set again during the run: nothing
  // more of it is fetched, and the old version, if any, stays whole and recorded.
  if (descriptorRefused_) return stopRun("the package's file list is damaged");
  if (!refusedEntry_.empty()) return stopRun(refusedEntry_);
  if (missingFiles_.empty()) {
    cancelLoading();
    if (updateMode_ && stagedAny_) {
      stagedAny_ = false;
      if (!commitStagedFiles()) {
        // The old version stays recorded: the update is fetched whole again next time.
        packageDownloadHasFailed_ = true;
        countPackage();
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
