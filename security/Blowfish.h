#pragma once
// The Blowfish block cipher (64-bit blocks, 16 rounds), as bcrypt uses it:
// the state, its initial tables and the encryption of one block. Blocks are
// big-endian: L is bytes 0..3, R bytes 4..7.

#include <QtGlobal>

constexpr int BlowfishRounds = 16;

// The cipher state: P-array and four S-boxes (4168 bytes). Lives on the
// stack of one computation only.
struct TBlowfishData {
    quint32 P[BlowfishRounds + 2];
    quint32 S[4][256];
};

// The standard initial values (hexadecimal digits of pi).
extern const quint32 PBox[BlowfishRounds + 2];
extern const quint32 SBox[4][256];

// A fresh state: copies of PBox and SBox.
void BlowfishInitState(TBlowfishData& state);

// Encrypts the 8 bytes at inData into outData, which may be the same bytes.
void BlowfishEncryptECB(const TBlowfishData& state, const quint8* inData, quint8* outData);

// Encrypts the block held as its two halves. Inline: the bcrypt key schedule
// calls it about a million times per hash and must not pay for a call or for
// the byte order.
inline void BlowfishEncryptHalves(const TBlowfishData& state, quint32& left, quint32& right) {
    const quint32* p = state.P;
    const quint32(*s)[256] = state.S;
    const auto f = [s](quint32 x) {
        return ((s[0][x >> 24] + s[1][(x >> 16) & 0xFF]) ^ s[2][(x >> 8) & 0xFF]) + s[3][x & 0xFF];
    };
    quint32 l = left ^ p[0];
    quint32 r = right;
    // Two rounds per step, so the halves never swap; the compiler unrolls
    // the constant-count loop completely.
#pragma GCC unroll 8
    for (int i = 1; i < BlowfishRounds; i += 2) {
        r ^= f(l) ^ p[i];
        l ^= f(r) ^ p[i + 1];
    }
    left = r ^ p[BlowfishRounds + 1];
    right = l;
}
