/*
 * Reads the program's four-part version out of its ELF file without loading it. versionRecord
 * checks the ELF header and reads the whole section header table. It then looks up each section's
 * name in the section-name string table and, for the section named kSection, checks the note
 * header and returns the four numbers after the name. File wraps a read-only descriptor and reads
 * exact byte ranges, and at copies fixed-size structures out of a buffer with a bounds check. Each
 * failure is thrown as a Failure carrying an errno value, which FileVersion turns into its error
 * text.
 */
#include "app/FileVersion.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

// sizeof counts the terminating zero, so the name match below also requires the string-table entry
// to end exactly there.
constexpr char kSection[] = ".note.arm.version";
// Compared with its terminating zero, so n_namesz must be 4: three letters plus one.
constexpr char kNoteName[] = "ARM";
constexpr Elf64_Word kNoteType = 1;

// A failure of reading, with the errno that says why.
struct Failure {
    int error;
};

class File {
public:
    explicit File(const QString& path)
        : fd_(::open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC)) {
        // The errno from open becomes the Failure, e.g. ENOENT for a missing file; since
        // construction did not finish, the destructor does not run and nothing is closed.
        if (fd_ < 0)
            throw Failure{errno};
    }
    ~File() { ::close(fd_); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Exactly size bytes at offset; a short file is no record at all.
    std::vector<char> read(std::uint64_t offset, std::uint64_t size) const {
        // Sizes above the limit are refused before allocating, so a bad size field in the header
        // never asks for a huge buffer.
        if (size > kLimit)
            throw Failure{ENODATA};
        std::vector<char> bytes(size);
        std::size_t done = 0;
        while (done < size) {
            // pread may return fewer bytes than asked; the loop continues from where it stopped,
            // retries on EINTR and treats end of file (0) as ENODATA.
            const ssize_t n =
                ::pread(fd_, bytes.data() + done, size - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw Failure{errno};
            if (n == 0)
                throw Failure{ENODATA};
            done += static_cast<std::size_t>(n);
        }
        return bytes;
    }

private:
    static constexpr std::uint64_t kLimit = 64u << 20; // no header table is this large
    int fd_;
};

template <typename T> T at(const std::vector<char>& bytes, std::size_t offset) {
    // Offsets come from the file's own contents, so each structure copy is bounds-checked; memcpy
    // also avoids unaligned reads from the char buffer.
    if (offset + sizeof(T) > bytes.size())
        throw Failure{ENODATA};
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// The four numbers of the version note, read through the section headers of
// a 64-bit ELF file in this machine's byte order.
std::array<quint32, 4> versionRecord(const File& file) {
    const std::vector<char> head = file.read(0, sizeof(Elf64_Ehdr));
    const auto ehdr = at<Elf64_Ehdr>(head, 0);
    // Only a 64-bit file in the host's byte order is accepted, because the structures are used
    // without conversion; a section-name index outside the table is refused too.
    if (std::memcmp(ehdr.e_ident, ELFMAG, SELFMAG) != 0 || ehdr.e_ident[EI_CLASS] != ELFCLASS64 ||
        ehdr.e_ident[EI_DATA] != (Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? ELFDATA2LSB : ELFDATA2MSB) ||
        ehdr.e_shentsize != sizeof(Elf64_Shdr) || ehdr.e_shstrndx >= ehdr.e_shnum)
        throw Failure{ENOEXEC};
    const std::vector<char> table =
        file.read(ehdr.e_shoff, std::uint64_t{ehdr.e_shnum} * sizeof(Elf64_Shdr));
    const auto names = at<Elf64_Shdr>(table, ehdr.e_shstrndx * sizeof(Elf64_Shdr));
    const std::vector<char> nameBytes = file.read(names.sh_offset, names.sh_size);
    for (std::size_t i = 0; i < ehdr.e_shnum; ++i) {
        const auto section = at<Elf64_Shdr>(table, i * sizeof(Elf64_Shdr));
        // sh_name is an offset into the name table; this check keeps all compared bytes,
        // terminator included, inside it.
        if (section.sh_name + sizeof kSection > nameBytes.size() ||
            std::memcmp(nameBytes.data() + section.sh_name, kSection, sizeof kSection) != 0)
            continue;
        const std::vector<char> note = file.read(section.sh_offset, section.sh_size);
        const auto header = at<Elf64_Nhdr>(note, 0);
        // A section with the right name but a different note layout ends the search, and the
        // function throws ENODATA rather than trying later sections.
        if (header.n_namesz != sizeof kNoteName || header.n_descsz != 4 * sizeof(quint32) ||
            header.n_type != kNoteType ||
            std::memcmp(note.data() + sizeof header, kNoteName, sizeof kNoteName) != 0)
            break;
        std::array<quint32, 4> version;
        for (std::size_t k = 0; k < version.size(); ++k)
            version[k] = at<quint32>(note, sizeof header + sizeof kNoteName + k * sizeof(quint32));
        return version;
    }
    throw Failure{ENODATA};
}

} // namespace

QString FileVersion(const QString& FileName) {
    try {
        const File file(FileName);
        const std::array<quint32, 4> v = versionRecord(file);
        // Example: a record of 1, 2, 3, 45 gives "v1.2.3 build 45".
        return QStringLiteral("v%1.%2.%3 build %4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]);
    } catch (const Failure& f) {
        return QStringLiteral("GetFileVersionInfo failed: (%1) %2")
            .arg(f.error)
            .arg(qt_error_string(f.error));
    }
}
