#include "data/Transaction.h"

#include "core/Errors.h"
#include "data/ConflictRetry.h"
#include "data/Dataset.h"
#include "data/DbConnection.h"

namespace {

// Marks the connection as inside a transaction for as long as it lives.
class TransactionScope {
public:
    explicit TransactionScope(DbConnection& connection) : connection_(connection) {
        connection_.setInTransaction(true);
    }
    ~TransactionScope() { connection_.setInTransaction(false); }
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;

private:
    DbConnection& connection_;
};

void run(Dataset& control, const char* statement) {
    control.SQL() = QStringList{QString::fromLatin1(statement)};
    control.execSQL();
}

// After a failure the transaction may still be open on the server (a lock
// wait time-out undoes only its statement); a lost connection has ended it.
void rollBack(DbConnection& connection, Dataset& control) {
    if (!connection.connected())
        return;
    try {
        run(control, "ROLLBACK");
    } catch (const std::exception&) {
        // The failure being reported matters more than this one.
    }
}

} // namespace

void runTransaction(DbConnection& connection, const std::function<void()>& body) {
    Dataset control(connection, QStringLiteral("transaction"));
    bool reconnected = false;
    for (int attempt = 1;; ++attempt) {
        try {
            run(control, "START TRANSACTION");
            TransactionScope scope(connection);
            body();
            run(control, "COMMIT");
            return;
        } catch (const EDbEngineError& e) {
            rollBack(connection, control);
            if (!isConflict(e.errorNumber()) || attempt >= kConflictAttempts)
                throw;
            conflictPause(attempt);
        } catch (const Exception&) {
            if (!connection.lost() || reconnected) {
                rollBack(connection, control);
                throw;
            }
            reconnected = true;
        }
    }
}
