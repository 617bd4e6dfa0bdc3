/*
 * Builds a MIME mail and sends it over SMTP with libcurl. MailSend splits the recipient list, and
 * composeMail writes the headers and the quoted-printable windows-1251 HTML body into one buffer.
 * readUpload then feeds that buffer to libcurl while watchDialogue follows the protocol trace into
 * a Dialogue. The outcome is one of three: true on success, false when the server hangs up right
 * after the connection step, or EMailError carrying the client's text. MailSettings::fromConfig
 * reads the settings and descrambles the password.
 */
#include "security/MailSend.h"

#include "data/ADataES.h"
#include "data/Config.h"
#include "security/Windows1251.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <curl/curl.h>
#include <memory>
#include <openssl/crypto.h>
#include <QDateTime>
#include <QStringList>
#include <QSysInfo>
#include <QUuid>

namespace {

// ------------------------------------------------------------ the message

// Quoted-printable (RFC 2045): lines of at most 76 characters, CRLF line ends.
QByteArray quotedPrintable(const QByteArray& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    QByteArray out;
    // Splitting on '\n' and dropping a trailing '\r' turns both LF and CRLF input into CRLF. Text
    // that ends in '\n' leaves an empty last element, so the output ends with CRLF too.
    QList<QByteArray> lines = text.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QByteArray& line = lines[n];
        if (line.endsWith('\r'))
            line.chop(1);
        int column = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const auto b = static_cast<unsigned char>(line[i]);
            const bool blank = b == ' ' || b == '\t';
            // A space or tab is literal only inside a line, because RFC 2045 requires whitespace
            // at the line end to be encoded. For example, "a b " becomes "a b=20".
            const bool literal = (b >= 33 && b <= 126 && b != '=') || (blank && i + 1 < line.size());
            const char encoded[] = {'=', kHex[b >> 4], kHex[b & 15]};
            const QByteArray token = literal ? QByteArray(1, static_cast<char>(b))
                                             : QByteArray(encoded, sizeof encoded);
            // The soft break "=\r\n" is inserted before a token would pass column 75, which keeps
            // the '=' within 76 characters. An escape "=XX" is never split across lines.
            if (column + token.size() > 75) {
                out += "=\r\n";
                column = 0;
            }
            out += token;
            column += static_cast<int>(token.size());
        }
        if (n + 1 < lines.size())
            out += "\r\n";
    }
    return out;
}

// Only 0x20..0x7E passes. An empty string counts as printable.
bool isPrintableAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

// RFC 2047 words: windows-1251 when it holds every character, else UTF-8;
// each word short enough for a header line of 78 characters.
QByteArray encodedWords(const QString& text) {
    // Code points rather than UTF-16 units, so a surrogate pair is one character and is never
    // split between two words.
    const QList<uint> codePoints = text.toUcs4();
    const bool windows1251 = std::all_of(codePoints.begin(), codePoints.end(), [](uint c) {
        return windows1251Byte(c) >= 0;
    });
    const QByteArray open = windows1251 ? "=?windows-1251?B?" : "=?UTF-8?B?";
    // The numbers follow from base64: 36 bytes give 48 characters, plus 17 for the prefix and 2
    // for "?=" makes 67. For UTF-8, 42 bytes give 56 + 10 + 2 = 68. After "Subject: " that is 76
    // or 77, within 78.
    const qsizetype limit = windows1251 ? 36 : 42; // bytes per word
    QList<QByteArray> words;
    QByteArray chunk;
    for (const char32_t c : codePoints) {
        const QByteArray bytes = windows1251 ? QByteArray(1, static_cast<char>(windows1251Byte(c)))
                                             : QString::fromUcs4(&c, 1).toUtf8();
        // Each character is added whole, so the bytes of one UTF-8 character never straddle two
        // words.
        if (chunk.size() + bytes.size() > limit) {
            words << open + chunk.toBase64() + "?=";
            chunk.clear();
        }
        chunk += bytes;
    }
    if (!chunk.isEmpty())
        words << open + chunk.toBase64() + "?=";
    // Words are folded onto continuation lines that begin with a space. Empty text gives an empty
    // result.
    return words.join("\r\n ");
}

// Header text: as it is when plain ASCII, else encoded words.
QByteArray headerText(const QString& text) {
    return isPrintableAscii(text) ? text.toLatin1() : encodedWords(text);
}

// A display name followed by its address.
QByteArray mailbox(const QString& name, const QString& address) {
    const QByteArray angle = '<' + address.toUtf8() + '>';
    if (name.isEmpty())
        return angle;
    if (!isPrintableAscii(name))
        return encodedWords(name) + "\r\n " + angle;
    QByteArray quoted = name.toLatin1();
    // Backslashes are doubled before quotes are escaped; reversing the order would double the
    // backslash added for a quote. For example, a"b becomes "a\"b".
    quoted.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + quoted + "\" " + angle;
}

// The date in the form of RFC 5322, whatever the locale.
QByteArray mailDate(const QDateTime& now) {
    // Fixed English names, because RFC 5322 does not accept localized day or month names.
    static constexpr const char* kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate d = now.date();
    const QTime t = now.time();
    // offsetFromUtc is in seconds. For example, 10800 gives 180 minutes, written "+0300", and
    // -12600 gives -210, written "-0330". dayOfWeek runs 1 (Monday) to 7.
    const int offset = now.offsetFromUtc() / 60;
    return QString::asprintf("%s, %d %s %04d %02d:%02d:%02d %c%02d%02d", kDays[d.dayOfWeek() - 1],
                             d.day(), kMonths[d.month() - 1], d.year(), t.hour(), t.minute(),
                             t.second(), offset < 0 ? '-' : '+', std::abs(offset) / 60,
                             std::abs(offset) % 60)
        .toLatin1();
}

// Parts are trimmed and empty ones dropped, so "a@x, ,b@y" gives two addresses.
QStringList recipients(const QString& AdressTo) {
    QStringList out;
    for (const QString& part : AdressTo.split(QLatin1Char(',')))
        if (!part.trimmed().isEmpty())
            out << part.trimmed();
    return out;
}

QByteArray composeMail(const QString& from, const QString& subject, const QString& subjectName,
                       const QStringList& to, const QString& body) {
    // The part after the last '@' names the Message-ID domain; localhost is used only when that
    // part is empty.
    const QString domain = from.section(QLatin1Char('@'), -1);
    QByteArray m;
    m += "Date: " + mailDate(QDateTime::currentDateTime()) + "\r\n";
    m += "From: " + mailbox(subjectName, from) + "\r\n";
    m += "To: " + to.join(QStringLiteral(", ")).toUtf8() + "\r\n";
    m += "Subject: " + headerText(subject) + "\r\n";
    m += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::Id128) + '@' +
         (domain.isEmpty() ? QByteArray("localhost") : domain.toUtf8()) + ">\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: text/html; charset=windows-1251\r\n";
    m += "Content-Transfer-Encoding: quoted-printable\r\n";
    m += "\r\n";
    // The body is converted with htmlToWindows1251, matching the charset declared in the
    // Content-Type header above.
    m += quotedPrintable(htmlToWindows1251(body)) + "\r\n";
    return m;
}

// ------------------------------------------------------------ the dialogue

struct CurlCleanup {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct SlistCleanup {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// The message and how many of its bytes libcurl has taken so far.
struct Upload {
    QByteArray data;
    qsizetype sent = 0;
};

// Copies at most size * count bytes per call. Once everything has been sent it returns 0, which
// libcurl takes as the end of the upload.
size_t readUpload(char* buffer, size_t size, size_t count, void* userp) {
    auto* upload = static_cast<Upload*>(userp);
    const auto n = std::min<qsizetype>(static_cast<qsizetype>(size * count),
                                       upload->data.size() - upload->sent);
    std::memcpy(buffer, upload->data.constData() + upload->sent, static_cast<size_t>(n));
    upload->sent += n;
    return static_cast<size_t>(n);
}

// What the server has said: whether the connection step (greeting, then the
// answer to EHLO) was done, whether it said anything after it, its last reply.
struct Dialogue {
    bool ehloSent = false;
    // A reply counts as the final line only when it has a space at index 3. A line like "250-..."
    // belongs to a multi-line reply, so only "250 ..." completes the connection step.
    bool connected = false;
    bool answeredAfterConnecting = false;
    QByteArray lastReply;
};

// For SMTP, the header in/out trace carries the protocol lines. The callback always returns 0, as
// libcurl expects of a debug callback.
int watchDialogue(CURL*, curl_infotype type, char* data, size_t size, void* userp) {
    auto* d = static_cast<Dialogue*>(userp);
    if (type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT)
        return 0;
    // One call may carry several lines, so each is handled on its own.
    for (const QByteArray& raw : QByteArray(data, static_cast<qsizetype>(size)).split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (type == CURLINFO_HEADER_OUT) {
            // Commands only; the lines of the login are never kept.
            if (line.startsWith("EHLO") || line.startsWith("HELO"))
                d->ehloSent = true;
            continue;
        }
        // Kept so clientText can quote the server's last refusal.
        d->lastReply = line;
        if (d->connected)
            d->answeredAfterConnecting = true;
        else if (d->ehloSent && line.size() >= 4 && line[0] == '2' && line[3] == ' ')
            d->connected = true;
    }
    return 0;
}

// The client's text for a failed transfer, with the server's refusal if it
// gave one and the client's text does not already hold it.
QString clientText(CURLcode code, const char* errorBuffer, const Dialogue& d) {
    // The error buffer starts zeroed, so an empty one means libcurl wrote nothing, and the generic
    // text for the code is used instead.
    QString text = QString::fromUtf8(*errorBuffer ? errorBuffer : curl_easy_strerror(code));
    // A 4xx or 5xx last reply is appended in parentheses unless the client's text already quotes
    // it.
    const bool refusal = d.lastReply.startsWith('4') || d.lastReply.startsWith('5');
    if (refusal && !text.contains(QString::fromUtf8(d.lastReply)))
        text += QStringLiteral(" (") + QString::fromUtf8(d.lastReply) + QLatin1Char(')');
    return text;
}

// The server ended the session right after the connection step.
bool hungUpAfterConnecting(CURLcode code, const Dialogue& d) {
    // True only for a lost connection after the EHLO reply, with nothing heard from the server
    // since.
    const bool lost = code == CURLE_RECV_ERROR || code == CURLE_SEND_ERROR ||
                      code == CURLE_GOT_NOTHING;
    return lost && d.connected && !d.answeredAfterConnecting;
}

// The name this machine gives itself in EHLO.
QByteArray ehloDomain() {
    // Any character other than a letter, digit, '-' or '.' falls back to localhost, as does an
    // empty name.
    QByteArray name = QSysInfo::machineHostName().toLatin1();
    for (const char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.'))
            return "localhost";
    return name.isEmpty() ? QByteArray("localhost") : name;
}

} // namespace

MailSettings MailSettings::fromConfig(const Config& config) {
    MailSettings s;
    s.host = config.string(Config::MailHost);
    s.port = config.integer(Config::MailPort);
    s.account = config.string(Config::MailAccount);
    // The stored password is scrambled and is descrambled with its configured key.
    s.password = TDataES::DEcryptText(config.string(Config::MailPasswordScrambled),
                                      config.integer(Config::MailPasswordKey));
    s.sender = config.string(Config::MailSender);
    s.caFile = config.string(Config::MailCaFile);
    s.timeoutS = config.integer(Config::MailTimeout);
    return s;
}

bool MailSend(const MailSettings& settings, const QString& subject, const QString& subjectName,
              const QString& AdressTo, const QString& body) {
    const QStringList to = recipients(AdressTo);
    // Without one, libcurl would run a plain SMTP command instead of sending.
    if (to.isEmpty())
        throw EMailError(QStringLiteral("No recipient address"));
    // The From header shows sender when it is set, but the MAIL FROM envelope (mailFrom) always
    // uses account.
    const QString from = settings.sender.isEmpty() ? settings.account : settings.sender;
    Upload upload{composeMail(from, subject, subjectName, to, body)};

    std::unique_ptr<CURL, CurlCleanup> curl(curl_easy_init());
    if (!curl)
        throw EMailError(QStringLiteral("libcurl could not make an SMTP client"));
    std::unique_ptr<curl_slist, SlistCleanup> rcpt;
    for (const QString& address : to) {
        // curl_slist_append returns the head of the list, which after the first item is the same
        // pointer. Calling reset with that same pointer would free the list, so the old pointer is
        // released first. On null the old list stays in rcpt and is freed there.
        curl_slist* grown = curl_slist_append(rcpt.get(), ('<' + address.toUtf8() + '>').constData());
        if (!grown)
            throw EMailError(QStringLiteral("libcurl: out of memory"));
        (void)rcpt.release();
        rcpt.reset(grown);
    }

    // A bare IPv6 literal such as "::1" needs brackets in a URL: "[::1]".
    const QByteArray host = settings.host.contains(QLatin1Char(':')) &&
                                    !settings.host.startsWith(QLatin1Char('['))
                                ? '[' + settings.host.toUtf8() + ']'
                                : settings.host.toUtf8();
    // libcurl takes the URL path as the name to send in EHLO.
    const QByteArray url = "smtp://" + host + ':' + QByteArray::number(settings.port) + '/' +
                           ehloDomain();
    const QByteArray user = settings.account.toUtf8();
    QByteArray password = settings.password.toUtf8();
    const QByteArray mailFrom = '<' + settings.account.toUtf8() + '>';
    const QByteArray caFile = settings.caFile.toUtf8();
    // A non-positive setting becomes 0.
    const long timeout = settings.timeoutS > 0 ? settings.timeoutS : 0;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Dialogue dialogue;

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    // libcurl must not use signals for timeouts, which matters when this runs off the main thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp");
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // TLS is required through STARTTLS, and the transfer fails if the server does not offer it.
    // TLS 1.2 is the minimum.
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    // Forces the LOGIN mechanism instead of letting libcurl choose.
    curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    // libcurl keeps a copy of its own; ours is not needed beyond this point.
    OPENSSL_cleanse(password.data(), static_cast<std::size_t>(password.capacity()));
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, mailFrom.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, timeout);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, watchDialogue);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &dialogue);
    // libcurl calls the debug function only in verbose mode, so watchDialogue depends on this
    // option.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);

    const CURLcode result = curl_easy_perform(c);
    if (result == CURLE_OK)
        return true;
    // A hang-up right after connecting returns false instead of throwing. Every other failure
    // throws with the client's text.
    if (hungUpAfterConnecting(result, dialogue))
        return false;
    throw EMailError(clientText(result, errorBuffer, dialogue));
}
