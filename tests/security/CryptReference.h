#pragma once
// The system's crypt_r (libxcrypt), the reference our bcrypt is compared with.

#include <QByteArray>

// crypt_r(key, setting); key is taken up to its first zero byte. Empty when
// crypt_r refuses the setting.
QByteArray referenceCrypt(const QByteArray& key, const QByteArray& setting);
