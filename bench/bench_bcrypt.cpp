// One cost-10 bcrypt hash by TBCrypt and by libxcrypt's crypt_r, the same
// password and salt, alternated so that both see the same machine state.
// Prints the median CPU time of each and their ratio (ours / libxcrypt).
//   bench_bcrypt [HASHES]   (default 21, at least 10)

#include "security/BCrypt.h"
#include "tests/security/CryptReference.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double threadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// CPU time of this thread, so that other processes on a busy machine do not
// count against either side.
template <typename Call> double millisecondsOf(Call call) {
    const double start = threadMilliseconds();
    call();
    return threadMilliseconds() - start;
}

} // namespace

int main(int argc, char** argv) {
    const int hashes = std::max(10, argc > 1 ? std::atoi(argv[1]) : 21);
    const int cost = TBCrypt::BCRYPT_COST;
    const QString password = QStringLiteral("Экспертиза-2024: correct horse");
    const QByteArray salt = TBCrypt::GenerateSalt();
    const QByteArray setting = TBCrypt::FormatPasswordHashForBsd(cost, salt, "x").left(29);

    std::vector<double> ours;
    std::vector<double> reference;
    QByteArray oursHash;
    QByteArray referenceHash;
    for (int i = 0; i < hashes; ++i) {
        ours.push_back(millisecondsOf([&] {
            oursHash = TBCrypt::FormatPasswordHashForBsd(
                cost, salt, TBCrypt::HashPassword(password, salt, cost));
        }));
        reference.push_back(
            millisecondsOf([&] { referenceHash = referenceCrypt(password.toUtf8(), setting); }));
        if (oursHash != referenceHash) {
            std::fprintf(stderr, "hashes differ:\n  ours      %s\n  libxcrypt %s\n",
                         oursHash.constData(), referenceHash.constData());
            return 1;
        }
    }
    const double oursMs = median(ours);
    const double referenceMs = median(reference);
    std::printf("bcrypt cost %d, median of %d hashes: TBCrypt %.2f ms, libxcrypt %.2f ms, "
                "ratio %.3f\n",
                cost, hashes, oursMs, referenceMs, oursMs / referenceMs);
    return 0;
}
