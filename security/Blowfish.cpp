/*
 * Fills a Blowfish state from the standard tables and encrypts one 8-byte block in big-endian
 * order around the inline rounds.
 */
#include "security/Blowfish.h"

#include <cstring>
#include <QtEndian>

void BlowfishInitState(TBlowfishData& state) {
    std::memcpy(state.P, PBox, sizeof state.P);
    std::memcpy(state.S, SBox, sizeof state.S);
}

void BlowfishEncryptECB(const TBlowfishData& state, const quint8* inData, quint8* outData) {
    // Both halves are read before anything is written, which is what lets outData alias inData.
    quint32 left = qFromBigEndian<quint32>(inData);
    quint32 right = qFromBigEndian<quint32>(inData + 4);
    BlowfishEncryptHalves(state, left, right);
    qToBigEndian(left, outData);
    qToBigEndian(right, outData + 4);
}
