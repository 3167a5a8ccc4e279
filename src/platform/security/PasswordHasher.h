#pragma once

#include <QString>

namespace kodal::security {

// Turns passwords into libsodium argon2id hash strings ("$argon2id$v=19$...") and checks passwords against
// them. The clear password never leaves memory: its UTF-8 copy is wiped after use.
class PasswordHasher
{
public:
    // Interactive is the program's cost; Minimum is the library's floor, for tests that hash many times.
    enum class Cost { Interactive, Minimum };

    // Throws std::runtime_error when the crypto library cannot start.
    explicit PasswordHasher(Cost cost = Cost::Interactive);

    Cost cost() const { return m_cost; }
    void setCost(Cost cost) { m_cost = cost; }

    // A new hash with a random salt. Throws std::bad_alloc when the memory the cost asks for is not there.
    QString hash(const QString &password) const;
    // Whether the password matches the stored hash; false for an empty or malformed hash.
    bool verify(const QString &password, const QString &storedHash) const;
    // How many hashes verify() has actually checked (a malformed one is refused without a check), so a
    // caller can show that a refusal cost as much work as a match.
    int verifications() const { return m_verifications; }

private:
    Cost m_cost;
    mutable int m_verifications = 0;
};

} // namespace kodal::security
