// Writes the DOS release's zip as a board's file area expects one: 8.3 names
// at the top, made on "MS-DOS" with the archive attribute, every file stored
// with one date, no extra fields. Nothing of the machine that builds it (its
// users, modes, time zone, clock) goes in, so one commit gives one zip.
//
//   dayroll_dos_zip OUT.ZIP EPOCH FILE...
//
// EPOCH (seconds since 1970, UTC) is every entry's date and time, as DOS
// keeps them: no time zone. The entries are named after the files, in the
// order given. Stored, not deflated: every unzip a board has reads it.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void Put16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// Name, at most 8 capitals, digits or '_', then '.' and at most 3 more.
bool IsDosName(const std::string& name) {
  std::size_t dot = name.find('.');
  std::string stem = name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  auto plain = [](const std::string& part) {
    for (char c : part) {
      if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
  };
  return !stem.empty() && stem.size() <= 8 && ext.size() <= 3 && plain(stem) && plain(ext) &&
         (dot == std::string::npos || !ext.empty());
}

struct DosStamp {
  unsigned time = 0;
  unsigned date = 0;
};

// Days since 1970-01-01 to the civil date (proleptic Gregorian).
DosStamp StampOf(long long epoch) {
  long long days = epoch / 86400;
  long long seconds = epoch % 86400;
  long long z = days + 719468;
  long long era = z / 146097;
  long long doe = z - era * 146097;
  long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long long mp = (5 * doy + 2) / 153;
  long long day = doy - (153 * mp + 2) / 5 + 1;
  long long month = mp < 10 ? mp + 3 : mp - 9;
  long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  DosStamp stamp;
  stamp.time = static_cast<unsigned>((seconds / 3600) << 11 | ((seconds / 60) % 60) << 5 | (seconds % 60) / 2);
  stamp.date = static_cast<unsigned>((year - 1980) << 9 | month << 5 | day);
  return stamp;
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "dayroll_dos_zip: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Fail("usage: dayroll_dos_zip OUT.ZIP EPOCH FILE...");
  const std::string out_path = argv[1];
  char* end = nullptr;
  errno = 0;
  long long epoch = std::strtoll(argv[2], &end, 10);
  // DOS dates run from 1980 to 2107.
  if (errno != 0 || *end != '\0' || epoch < 315532800LL || epoch >= 4354819200LL)
    return Fail(std::string("EPOCH is not a time between 1980 and 2107: ") + argv[2]);
  const DosStamp stamp = StampOf(epoch);

  std::string zip;
  std::string directory;
  unsigned entries = 0;
  for (int i = 3; i < argc; ++i) {
    const std::string path = argv[i];
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!IsDosName(name)) return Fail(path + ": " + name + " is not a DOS name (8.3, capitals)");
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(path + ": " + std::strerror(errno));
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return Fail(path + ": cannot be read");
    if (data.size() >= 0xFFFFFFFFu || zip.size() >= 0xFFFFFFFFu - data.size() - 64)
      return Fail(path + ": too large for a zip without its 64-bit extensions");
    const std::uint32_t crc = Crc32(data);
    const auto size = static_cast<std::uint32_t>(data.size());
    const auto offset = static_cast<std::uint32_t>(zip.size());

    Put32(zip, 0x04034B50);  // local file header
    Put16(zip, 10);          // needs 1.0: stored
    Put16(zip, 0);           // no flags
    Put16(zip, 0);           // stored
    Put16(zip, stamp.time);
    Put16(zip, stamp.date);
    Put32(zip, crc);
    Put32(zip, size);
    Put32(zip, size);
    Put16(zip, static_cast<unsigned>(name.size()));
    Put16(zip, 0);  // no extra field
    zip += name;
    zip += data;

    Put32(directory, 0x02014B50);  // central directory header
    Put16(directory, 20);          // made by 2.0 on MS-DOS (host 0)
    Put16(directory, 10);
    Put16(directory, 0);
    Put16(directory, 0);
    Put16(directory, stamp.time);
    Put16(directory, stamp.date);
    Put32(directory, crc);
    Put32(directory, size);
    Put32(directory, size);
    Put16(directory, static_cast<unsigned>(name.size()));
    Put16(directory, 0);     // extra
    Put16(directory, 0);     // comment
    Put16(directory, 0);     // disk
    Put16(directory, 0);     // internal attributes
    Put32(directory, 0x20);  // the archive attribute, as DOS gives a new file
    Put32(directory, offset);
    directory += name;
    ++entries;
  }
  if (zip.size() + directory.size() >= 0xFFFFFFFFu) return Fail("the zip is too large");
  const auto directory_offset = static_cast<std::uint32_t>(zip.size());
  zip += directory;
  Put32(zip, 0x06054B50);  // end of central directory
  Put16(zip, 0);
  Put16(zip, 0);
  Put16(zip, entries);
  Put16(zip, entries);
  Put32(zip, static_cast<std::uint32_t>(directory.size()));
  Put32(zip, directory_offset);
  Put16(zip, 0);

  // Written beside its place and renamed there: a failed build leaves no
  // half zip under the release's name.
  const std::string temporary = out_path + ".part";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return Fail(temporary + ": " + std::strerror(errno));
  const bool written = std::fwrite(zip.data(), 1, zip.size(), file) == zip.size();
  const int write_error = errno;
  if (std::fclose(file) != 0 || !written) {
    std::remove(temporary.c_str());
    return Fail(temporary + ": " + std::strerror(written ? errno : write_error));
  }
  if (std::rename(temporary.c_str(), out_path.c_str()) != 0) {
    const int error = errno;
    std::remove(temporary.c_str());
    return Fail(out_path + ": " + std::strerror(error));
  }
  return 0;
}
