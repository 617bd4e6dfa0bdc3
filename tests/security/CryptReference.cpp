#include "CryptReference.h"

#include <crypt.h>
#include <memory>

QByteArray referenceCrypt(const QByteArray& key, const QByteArray& setting) {
    auto data = std::make_unique<crypt_data>(); // about 32 KB, zeroed
    const char* result = crypt_r(key.constData(), setting.constData(), data.get());
    // Failures give null or a string that begins with '*'.
    if (result == nullptr || result[0] == '*')
        return {};
    return QByteArray(result);
}
