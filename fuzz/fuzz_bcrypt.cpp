// Hash-string parsing and the radix-64 decoder on arbitrary bytes: they may
// throw our Exception but must not crash, and whatever decodes must encode
// back to a text that decodes to the same bytes.

#include "core/Errors.h"
#include "security/BCrypt.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        if (const auto parts = TBCrypt::TryParseHashString(input)) {
            if (parts->salt.size() != TBCrypt::BCRYPT_SALT_LEN || parts->cost < 0)
                std::abort();
        }
    } catch (const Exception&) {
    }
    try {
        const QByteArray bytes = TBCrypt::BsdBase64Decode(input);
        const QByteArray text = TBCrypt::BsdBase64Encode(bytes, bytes.size());
        if (TBCrypt::BsdBase64Decode(text) != bytes)
            std::abort();
    } catch (const Exception&) {
    }
    return 0;
}
