/*
 * Tells lost write races apart from other database errors and reruns a piece of work inside its
 * own savepoint until it wins or the tries run out.
 */
#include "db/KeyRace.h"

#include "db/DbError.h"
#include "db/Savepoint.h"

#include <QRandomGenerator>
#include <QThread>
#include <ibase.h>

bool IsKeyRace(const DbError& error)
{
    // Any one of these codes on the error counts as a race.
    for (const long code :
         {long(isc_unique_key_violation), long(isc_no_dup), long(isc_lock_conflict),
          long(isc_update_conflict), long(isc_deadlock), long(isc_concurrent_transaction)}) {
        if (error.hasCode(code))
            return true;
    }
    return false;
}

void RetryOnKeyRace(DbConnection& connection, const std::function<void()>& attempt)
{
    constexpr int kAttempts = 8;
    // Each lost round sleeps 5 × round ms plus 0 to 19 ms at random. Round 1 sleeps 5 to 24 ms and
    // round 7 sleeps 35 to 54 ms; the eighth loss is rethrown.
    for (int round = 1;; ++round) {
        try {
            // A new savepoint for each try, so a lost attempt's writes are undone before the
            // rerun.
            DbSavepoint savepoint(connection);
            attempt();
            savepoint.release();
            return;
        } catch (const DbError& error) {
            if (round == kAttempts || !IsKeyRace(error))
                throw;
        }
        // The other writer commits within milliseconds; a random part keeps racers from meeting again.
        QThread::msleep(5UL * unsigned(round) + QRandomGenerator::global()->bounded(20U));
    }
}
