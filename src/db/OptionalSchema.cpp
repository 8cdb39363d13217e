/*
 * Keeps the caller's transaction usable whether the optional schema change succeeds or not.
 */
#include "db/OptionalSchema.h"

#include "db/Connection.h"
#include "db/DbError.h"

void AddOptionalSchema(DbConnection& connection, const std::function<bool()>& present,
                       const std::function<void()>& make)
{
    try {
        if (!connection.inTransaction())
            connection.startTransaction();
        if (present())
            return;
        // The caller's pending work is committed first, so a rollback after a failed make cannot
        // undo it.
        connection.commitRetaining();
        make();
        connection.commitRetaining();
    } catch (const DbError&) {
        try {
            if (connection.inTransaction())
                connection.rollback();
            // Leaves the connection inside a transaction again, as on success.
            connection.startTransaction();
        } catch (const DbError&) {
        }
    }
}
