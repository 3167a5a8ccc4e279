/*
 * Hashes passwords with libsodium's Argon2id into self-describing strings and verifies a password
 * against such a string. A password's UTF-8 bytes are kept only in a buffer that is zeroed when it
 * goes. The cost chosen at construction picks the library's minimum or interactive limits.
 */
#include "platform/security/PasswordHasher.h"

#include <QByteArray>

#include <sodium.h>

#include <new>
#include <stdexcept>

namespace kodal::security {

namespace {

// A UTF-8 copy of a password that is wiped when it goes.
class SecretBytes
{
public:
    explicit SecretBytes(const QString &text) : m_bytes(text.toUtf8()) {}
    // Copy and move are disabled, so this object is the only holder of the bytes it wipes.
    ~SecretBytes() { sodium_memzero(m_bytes.data(), size_t(m_bytes.size())); }
    Q_DISABLE_COPY_MOVE(SecretBytes)

    const char *data() const { return m_bytes.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(m_bytes.size()); }

private:
    QByteArray m_bytes;
};

} // namespace

PasswordHasher::PasswordHasher(Cost cost) : m_cost(cost)
{
    // sodium_init returns 1 when already initialised, which passes, so several hashers may be
    // made.
    if (sodium_init() < 0)
        throw std::runtime_error("The crypto library cannot be initialised.");
}

QString PasswordHasher::hash(const QString &password) const
{
    const bool minimum = m_cost == Cost::Minimum;
    const unsigned long long ops = minimum ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = minimum ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    const SecretBytes secret(password);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, secret.data(), secret.size(), ops, mem, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::bad_alloc(); // the only way it fails: the memory the cost asks for is not there
    // The library writes a NUL-terminated ASCII string into out.
    return QString::fromLatin1(out);
}

bool PasswordHasher::verify(const QString &password, const QString &storedHash) const
{
    // An empty hash, or one too long to fit the library's string buffer with its terminator, fails
    // without calling the library or counting a verification.
    if (storedHash.isEmpty() || storedHash.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray stored = storedHash.toLatin1();
    const SecretBytes secret(password);
    ++m_verifications;
    return crypto_pwhash_str_verify(stored.constData(), secret.data(), secret.size()) == 0;
}

} // namespace kodal::security
