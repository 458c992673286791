/*
 * Replaces a file's contents as a whole and turns system errors into Portuguese reasons for the
 * user. ReplaceFile writes the bytes to a temporary file beside the target, syncs it and renames
 * it over the target, so the old contents stay in place until the new ones are complete. Failures
 * before the rename remove the temporary file and leave the reason in `why`. The path helpers find
 * the real file behind links and tell regular files from other kinds.
 */
#include "foundation/checked_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

std::string SystemReason(int error) {
  switch (error) {
    case ENOSPC: return "não há espaço no dispositivo";
    case EDQUOT: return "a cota de disco foi excedida";
    case EFBIG: return "o arquivo excede o tamanho máximo permitido";
    case EACCES:
    case EPERM: return "permissão negada";
    case EROFS: return "o sistema de arquivos é somente leitura";
    case ENOENT: return "a pasta ou o arquivo não existe";
    case ENOTDIR: return "uma parte do caminho não é uma pasta";
    case EISDIR: return "é uma pasta";
    case ELOOP: return "há links simbólicos demais no caminho";
    case ENAMETOOLONG: return "o nome é longo demais";
    case EIO: return "erro de entrada/saída";
    case EMFILE:
    case ENFILE: return "arquivos abertos demais";
    case ETXTBSY: return "o arquivo está em uso";
    case EBUSY: return "o dispositivo ou recurso está ocupado";
    case EXDEV: return "o arquivo está em outro sistema de arquivos";
    case ENXIO: return "o dispositivo não existe";
    case EWOULDBLOCK: return "o arquivo está bloqueado por outro processo";
    case EINTR: return "a operação foi interrompida";
    case ENOMEM: return "memória insuficiente";
    default: {
      char text[64];
      std::snprintf(text, sizeof text, "erro do sistema número %d", error);
      return text;
    }
  }
}

const char* NonRegularKind(const std::string& path) {
  struct stat status;
  // A path that cannot be examined, such as one that does not exist yet, also gives nullptr, so
  // callers may go on to create it.
  if (::stat(path.c_str(), &status) != 0) return nullptr;
  if (S_ISREG(status.st_mode)) return nullptr;
  if (S_ISDIR(status.st_mode)) return "uma pasta";
  if (S_ISFIFO(status.st_mode)) return "um fifo";
  if (S_ISSOCK(status.st_mode)) return "um socket";
  return "um dispositivo";
}

bool SameExistingFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  // Device and inode together identify a file, so two spellings, a link and its target, or two
  // hard links compare equal. If either path is missing the answer is false.
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

namespace {

// The file a link leads to, followed to its end; the path itself when it is no link.
std::string FollowLinks(const std::string& path) {
  std::string target = path;
  // The hop limit ends a circle of links, which would otherwise be followed forever.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat status;
    if (::lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return target;
    std::vector<char> text(size_t(PATH_MAX) + 1);
    const ssize_t n = ::readlink(target.c_str(), text.data(), text.size() - 1);
    if (n <= 0) return target;
    // readlink adds no terminator, so the length comes from its result.
    const std::string link(text.data(), size_t(n));
    if (link[0] == '/') {
      target = link;
    } else {
      const size_t slash = target.rfind('/');
      // A relative link is taken from the folder that holds it: /a/b pointing to c becomes /a/c.
      target = slash == std::string::npos ? link : target.substr(0, slash + 1) + link;
    }
  }
  return target;
}

bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write that makes no progress would repeat forever. It sets errno itself because the caller
    // turns errno into the reason.
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

}  // namespace

bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& why) {
  // Renaming onto the link would replace the link itself, so the file at its end is the target.
  const std::string target = FollowLinks(path);
  if (const char* kind = NonRegularKind(target)) {
    why = path + " é " + kind + ", não um arquivo comum";
    return false;
  }
  struct stat old;
  const bool exists = ::stat(target.c_str(), &old) == 0;
  // A file its owner made read-only is not replaced behind its back (root may write it).
  if (exists && ::access(target.c_str(), W_OK) != 0) {
    why = SystemReason(errno);
    return false;
  }
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  // The temporary file shares the target's folder because rename cannot cross file systems.
  std::string temporary = (slash == std::string::npos ? "" : folder) + "." + base + ".XXXXXX";
  // mkstemp overwrites the X's in place, so it needs a writable, terminated copy.
  std::vector<char> name(temporary.begin(), temporary.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    why = SystemReason(errno);
    return false;
  }
  temporary = name.data();
  // The error arrives by value, before close and unlink can change errno.
  const auto fail = [&](int error) {
    ::close(fd);
    ::unlink(temporary.c_str());
    why = SystemReason(error);
    return false;
  };
  mode_t mode;
  if (exists) {
    mode = old.st_mode & 07777;
    // Ownership is set before the mode, since changing the owner can clear the set-user-ID and
    // set-group-ID bits.
    if (::geteuid() == 0) (void)!::fchown(fd, old.st_uid, old.st_gid);
  } else {
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives 0666
    // & ~022 = 0644, where mkstemp alone would leave 0600.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd, mode) != 0) return fail(errno);
  if (!WriteAll(fd, bytes)) return fail(errno);
  // EINVAL means this file does not support syncing, which is not counted as a failed write.
  if (::fsync(fd) != 0 && errno != EINVAL) return fail(errno);
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    why = SystemReason(error);
    return false;
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    why = SystemReason(error);
    return false;
  }
  // The new name itself reaches the disk with its folder.
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  // The replacement has already happened, so failing to open or sync the folder does not change
  // the result.
  if (folderFd >= 0) {
    (void)::fsync(folderFd);
    ::close(folderFd);
  }
  return true;
}
