#pragma once

#include "platform/data/DatabaseError.h"
#include "platform/data/EventHandlers.h"
#include "platform/data/Field.h"
#include "platform/data/PageSql.h"
#include "platform/data/RowCursor.h"
#include "platform/data/RowStore.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kodal::data {

class Database;
class DataSource;
struct FilterSql;

// What an error handler tells the dataset to do after a failed post or apply.
enum class DataAction { Fail, Abort, Retry };
enum class UpdateKind { Modify, Insert, Delete };
enum class UpdateAction { Fail, Abort, Skip, Retry, Applied };

// Where a bookmark points: the row's key values where the dataset has a key, else its position.
struct Bookmark
{
    QVariantList key;
    int position = -1;
    bool isValid() const { return position >= 0 || !key.isEmpty(); }
};

struct LocateOptions
{
    bool caseInsensitive = false;
    bool partialKey = false; // text values match rows that begin with them
};

// A set of rows read from the database with a current row, states and events: the base of Table and Query.
//
// States: Inactive (closed), Browse, Edit, Insert. Rows are read as they are reached, so opening a large
// result costs what its first rows cost. Before-events may veto by throwing Abort. Controls and grids listen
// to the notification signals, which disableControls() holds back (detail tables linked to this one then
// stop following too, until enableControls()).
class Dataset : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Dataset)

public:
    enum class State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)

    // Handlers of the events that can stop an action (by throwing Abort) or answer it; see the events below.
    using Handlers = EventHandlers<Dataset &>;
    using ErrorHandlers = EventHandlers<Dataset &, const DatabaseError &, DataAction &>;
    using UpdateErrorHandlers = EventHandlers<Dataset &, const DatabaseError &, UpdateKind, UpdateAction &>;

    explicit Dataset(QObject *parent = nullptr);
    ~Dataset() override;

    // The component name ("qEmployee"): also the objectName.
    QString name() const { return objectName(); }

    Database *database() const;
    void setDatabase(Database *database);

    // Opening and closing. open() raises the database's error (DatabaseError) and leaves the dataset closed.
    void open();
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    void setActive(bool active) { active ? open() : close(); }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }

    // Fields of the open dataset, in column order.
    const std::vector<std::unique_ptr<Field>> &fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    Field *findField(QStringView name) const;
    // Like findField, but throws DatabaseError (NotFound) naming the field and the dataset.
    Field *fieldByName(QStringView name) const;
    Field *field(int index) const { return m_fields[size_t(index)].get(); }

    // Navigation.
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool isEmpty() const;
    int recNo() const { return m_current + 1; } // 1-based; 0 when there is no row
    // Posts an edit first (the row may move), then goes to the 1-based row, clamped to the rows there are.
    void setRecNo(int recNo);
    // Rows the dataset holds (counted by the database while not all rows are read yet). Once counted, the
    // rows not read yet have positions too (see ensureRowAt), and rowsCounted() tells so.
    int recordCount();
    // The rows the dataset would hold without its filter, counted by the database.
    int unfilteredCount();
    // The statement recordCount() (or, `unfiltered`, unfilteredCount()) counts with, for counting on
    // another connection: a long count off the user-interface thread.
    struct CountStatement
    {
        QString sql;
        QList<QPair<QString, QVariant>> bindings;
        bool operator==(const CountStatement &) const = default;
    };
    CountStatement countStatement(bool unfiltered);
    // Runs a count statement on a connection. Throws DatabaseError (with `context` before the driver's text).
    static int count(const QSqlDatabase &connection, const CountStatement &statement,
                     const QString &context = {});
    // Takes `rows`, counted elsewhere with countStatement(false) of the rows as they are now read, as the
    // database's count and gives the rows not read yet their places (rowsCounted), as recordCount() would:
    // a read from the end then needs no count of its own. Passed over once the dataset has counted or
    // written rows itself, or reads another statement.
    void adoptCount(const CountStatement &counted, int rows);
    bool locate(const QString &fieldNames, const QVariantList &values, LocateOptions options = {});
    Bookmark bookmark() const;
    bool gotoBookmark(const Bookmark &mark);
    // Reads the rows again, keeping the current row where it still exists. Like every change that reads the
    // rows again (filter, order), it throws DatabaseError while cached updates wait to be applied.
    void refresh();

    // Editing. Editing an empty dataset appends a row.
    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void deleteRecord();
    bool canModify() const;

    // Cached updates (see Query): whether posted rows wait to be applied, and the two steps of
    // Database::applyUpdates: write them (inside its transaction), then forget them once committed.
    virtual bool updatesPending() const { return false; }
    virtual void applyCachedUpdates() {}
    virtual void commitCachedUpdates() {}

    // Control notifications are held back while disabled; nesting is counted.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // The dataset filter (a filter text in the program's one grammar) and its options.
    QString filter() const { return m_filterText; }
    // Parses and, while filtered and open, applies the text. A text that does not parse throws FilterError
    // and the previous filter stays in force.
    void setFilter(const QString &text);
    bool isFiltered() const { return m_filtered; }
    void setFiltered(bool filtered);
    bool filterCaseInsensitive() const { return m_filterCaseInsensitive; }
    void setFilterCaseInsensitive(bool on);

    // Row access for grids, without moving the current row. Rows are read a page at a time, and no statement
    // stays open between two calls. ensureRowsFetched reads rows from the first on until `count` rows are
    // read (or every row is); it returns whether there are that many.
    bool ensureRowsFetched(int count);
    // Reads the row at a position, from whichever end of the unread rows is nearer; false when there is no
    // such row. After last() the rows between the first rows read and the last ones are read this way.
    bool ensureRowAt(int row);
    // The rows the dataset has positions for: those read, and after last() or a count also those between.
    int fetchedRowCount() const { return m_rows.size(); }
    // Every row is read.
    bool allRowsFetched() const { return !m_unread; }
    // The number of rows is known: every row is read, or the last rows are (after last()).
    bool rowCountKnown() const { return !m_unread || m_rows.hasTail(); }
    // Whether the row at a position is read (it may lie between the rows read so far).
    bool isRowFetched(int row) const { return m_rows.has(row); }
    // Rows read by one page at most while moving (at least 1).
    void setPageRows(int rows) { m_pageRows = std::max(1, rows); }
    int pageRows() const { return m_pageRows; }
    // Rows opening reads, and last() from the end: what whoever shows the dataset needs at once (a grid
    // asks for its screen). Unset (0), a dataset reads its first row, a detail a whole page (its rows are
    // few and read again at every move of its master, so one statement should read them all).
    void setFirstPageRows(int rows) { m_firstPageRows = std::max(0, rows); }
    int firstPageRows() const;
    QVariant valueAt(int row, int fieldIndex) const;
    // The row index of the current row (0-based); -1 when empty.
    int currentIndex() const { return m_current; }

    // Events. Any number of listeners may follow one dataset; each adds and removes only its own handler.
    //
    // The before-events and the new-record event are handler lists, run in the order the handlers were added:
    // a handler stops the action by throwing (Abort stops it silently), and the handlers behind it do not
    // run. The after-events are the signals further down (opened(), ... scrolled()). Event names as the
    // windows' handlers know them, and what stands for them here:
    //   BeforeOpen    beforeOpen()     AfterOpen    opened()
    //   BeforeClose   beforeClose()    AfterClose   closed()
    //   BeforeEdit    beforeEdit()     AfterEdit    editStarted()
    //   BeforeInsert  beforeInsert()   AfterInsert  insertStarted()
    //   OnNewRecord   newRecord()
    //   BeforePost    beforePost()     AfterPost    posted()
    //   BeforeCancel  beforeCancel()   AfterCancel  canceled()
    //   BeforeDelete  beforeDelete()   AfterDelete  recordDeleted()
    //   BeforeScroll  beforeScroll()   AfterScroll  scrolled()
    //   OnPostError   postError()      OnDeleteError deleteError()
    //   OnEditError   editError()      OnUpdateError updateError()
    Handlers &beforeOpen() { return m_beforeOpen; }
    Handlers &beforeClose() { return m_beforeClose; }
    Handlers &beforeEdit() { return m_beforeEdit; }
    Handlers &beforeInsert() { return m_beforeInsert; }
    // Fills the values of a new row before it is shown; a handler that throws takes the row away again.
    Handlers &newRecord() { return m_newRecord; }
    Handlers &beforePost() { return m_beforePost; }
    Handlers &beforeCancel() { return m_beforeCancel; }
    Handlers &beforeDelete() { return m_beforeDelete; }
    Handlers &beforeScroll() { return m_beforeScroll; }
    // Error events: a post, delete or edit failed (error handlers) or a cached update could not be applied
    // (update-error handlers). The handlers are asked in order, each with the action still at Fail; the
    // first one that changes the action decides and the rest are not asked. Fail passes the error on,
    // Abort stops silently, Retry tries again (Skip and Applied, for updates, go on with the next change).
    // Nothing raises editError() yet: an edit writes nothing.
    ErrorHandlers &postError() { return m_postError; }
    ErrorHandlers &deleteError() { return m_deleteError; }
    ErrorHandlers &editError() { return m_editError; }
    UpdateErrorHandlers &updateError() { return m_updateError; }

    // Values of the current row (for Field).
    QVariant currentValue(int fieldIndex) const;
    QVariant currentOldValue(int fieldIndex) const;
    void setCurrentValue(int fieldIndex, const QVariant &value);

Q_SIGNALS:
    void stateChanged();
    // The set of rows changed (opened, closed, refreshed, filtered, a row added or removed).
    void dataSetChanged();
    // The current row moved.
    void currentChanged();
    // A value of the current row changed (field null: the whole row).
    void fieldChanged(kodal::data::Field *field);
    // Sent even while controls are disabled, after a row was written or removed.
    void rowsWritten();
    // The rows were counted: fetchedRowCount() now counts those not read yet as well.
    void rowsCounted();
    // Sent before the dataset posts, deletes or leaves its current row, adds one or reads its rows again (also
    // while controls are disabled): linked detail tables post their edits then, and one that fails stops it.
    void aboutToLeaveRow();

    // The after-events (see the event names above). Unlike the notifications, they are sent while controls
    // are disabled too. The action has happened: a slot reports its own errors and throws nothing (a
    // listener that must stop an action uses a before-event's handler).
    void opened();
    void closed();
    // The dataset went into edit on an existing row.
    void editStarted();
    // A new row was added and its new-record handlers ran; it is shown, not yet written.
    void insertStarted();
    void posted();
    void canceled();
    void recordDeleted();
    // A move ended (also one that stayed on its row), or the rows were read again for another master row.
    void scrolled();

protected:
    // Leaves edit or insert without writing and without the cancel events: what a close does to an edit.
    void dropEdit();
    // The name of the row id a table's rows carry last (also where the table has a key of its own).
    static constexpr const char *kRowIdColumn = "kodal_rowid";
    // The statement that reads the rows: SQL text with named placeholders and their values.
    struct SelectStatement
    {
        QString sql;     // without the order, so the rows can be counted without sorting them
        QString orderBy; // "ORDER BY ..." or empty
        QList<QPair<QString, QVariant>> bindings;
        QString text() const { return orderBy.isEmpty() ? sql : sql + QLatin1Char(' ') + orderBy; }
    };
    virtual SelectStatement selectStatement() const = 0;
    // Column definitions of the result, by result column name (from the schema catalog).
    virtual ColumnDef columnFor(const QString &resultColumn) const;
    // Whether the dataset can write rows, and the writes themselves (throw DatabaseError).
    virtual bool isWritable() const { return false; }
    // newValues may be completed by the write (an autoincrement key); rowId is the hidden row id of the row
    // (in for Modify and Delete, out for Insert) where rowIdColumn() >= 0.
    virtual void writeRow(UpdateKind kind, const QVariantList &oldValues, QVariantList &newValues, QVariant &rowId);
    // Index of the hidden row-id column in the result (-1 when rows are identified by key fields).
    virtual int rowIdColumn() const { return -1; }
    virtual QStringList keyFieldNames() const { return {}; }
    // Called before open (e.g. to take a table lock) and after close.
    virtual void prepareOpen() {}
    virtual void releaseOpen() {}
    // Cached updates: a dataset that caches keeps posted rows until applied.
    virtual bool cachesUpdates() const { return false; }
    virtual void cacheUpdate(UpdateKind kind, quint64 rowId, const QVariantList &oldValues,
                             const QVariantList &newValues);
    // Whether posting must re-read the rows to put a written row in its place in the order.
    virtual bool resyncAfterWrite(UpdateKind kind, const QVariantList &oldValues, const QVariantList &newValues) const;
    // Values a new row starts with (a detail's link fields).
    virtual void initNewRow(QVariantList &values) const;
    virtual QStringList orderFieldNames() const { return {}; }
    // The order to read pages by: result columns ending with ones that tell every row apart and are never
    // NULL. Empty: the rows cannot be paged by key and are read in one go when opened.
    virtual QList<PageColumn> pagingOrder() const { return {}; }
    // Whether the rows follow a master's current row (a detail reads them again at every move).
    virtual bool followsMaster() const { return false; }
    // The filter's condition, applied by selectStatement().
    const FilterSql *activeFilter() const;
    // Parses a filter text against this dataset's columns (throws FilterError).
    FilterSql parseFilter(const QString &text, bool caseInsensitive) const;
    // Puts a new filter in force and reads the rows again when it changes them; when the database refuses
    // it, the previous filter and its rows come back and the database's error is thrown.
    void switchFilter(QString text, bool filtered, bool caseInsensitive, std::unique_ptr<FilterSql> sql);
    virtual QList<ColumnDef> knownColumns() const = 0;
    // What a filter writes before each column it names. A qualified name that is not there is an error,
    // where a bare double-quoted one would be taken by SQLite for a text value and filter silently wrong.
    virtual QString filterColumnPrefix() const { return {}; }
    // The filter's condition as selectStatement() writes it into the statement. While the pages are to be
    // read along the order's index it comes behind a unary plus, which keeps SQLite from reading through
    // an index of the filter's columns and sorting every match only to show the first page.
    QString filterCondition(const FilterSql &filter) const;

    // Posts a modified edit, drops an untouched new row.
    void checkBrowseMode();
    // Drops the fields, so the next open builds them anew (the dataset now reads another table).
    void resetFields() { m_fields.clear(); }
    // Re-runs the select (keeping the requested row current when it still exists).
    void requery(const std::optional<Bookmark> &keep = std::nullopt);
    void notifyDataSetChanged();
    void dataEvent();
    quint64 rowIdAt(int index) const { return m_rows.id(index); }
    QVariantList rowValues(int index) const;
    int rowIndexOfId(quint64 id) const;
    void replaceRowValues(int index, const QVariantList &values);
    // Drops every row read so far and reads again from the database (no events; the caller notifies).
    void reloadRows(const std::optional<Bookmark> &keep);
    Bookmark bookmarkFor(const QVariantList &values, const QVariant &rowId, int position) const;
    // Asks the update-error handlers what to do about a change that could not be applied (Fail when none
    // answers).
    UpdateAction askUpdateError(const DatabaseError &error, UpdateKind kind);

    QPointer<Database> m_database;

private:
    void openCursor();
    void closeCursor();
    RowCursor &cursorFor(const QString &sql);
    void planPaging(const SelectStatement &stmt);
    void readAll();
    int readPage(bool backward, int rows);
    int readRows(const QString &sql, const QList<QPair<QString, QVariant>> &bindings, int limit,
                 std::vector<QByteArray> &into);
    int readRows(RowCursor &cursor, const QList<QPair<QString, QVariant>> &bindings, int limit,
                 std::vector<QByteArray> &into);
    void placeRead(bool backward, std::vector<QByteArray> &rows, bool more);
    void shiftTail(int oldTailStart, int shift);
    QVariantList keyOf(const QByteArray &row) const;
    void readTail();
    // Reads the row at a position; returns its position after reading (rows read from the end count from
    // the end), or -1 when there is no such row.
    int reachRow(int row);
    void buildFields(const QStringList &columns);
    void setCurrent(int index);
    void decodeCurrent() const;
    void checkActive() const;

    void setState(State state);
    void doScroll(const std::function<void()> &move);
    void beginInsert(bool atEnd);
    void writeOrCache(UpdateKind kind, const QVariantList &oldValues, QVariantList &newValues, QVariant &rowId);
    void runWithErrorEvent(const ErrorHandlers &handlers, const std::function<void()> &action);
    void notify(bool dataSet, bool current, bool state);
    int findRow(const std::function<bool(int)> &match);
    // Counts the rows of a statement, or (atMost >= 0) no more than atMost of them.
    int countRows(const SelectStatement &stmt, int atMost = -1) const;
    void choosePageStatement();
    static QString countSql(const SelectStatement &stmt);
    void pinRecordCount();
    void placeCountedRows();
    void dropInsertedRow();
    void checkRowsCanBeReread() const;
    QVariantList currentKey(const QStringList &names) const;

    Handlers m_beforeOpen, m_beforeClose, m_beforeEdit, m_beforeInsert, m_newRecord, m_beforePost,
        m_beforeCancel, m_beforeDelete, m_beforeScroll;
    ErrorHandlers m_postError, m_deleteError, m_editError;
    UpdateErrorHandlers m_updateError;

    State m_state = State::Inactive;
    std::vector<std::unique_ptr<Field>> m_fields;
    // Reading: prepared statements by text, kept while the dataset stays open.
    std::map<QString, std::unique_ptr<RowCursor>> m_cursors;
    SelectStatement m_select;           // what the rows are read from (and counted with)
    QString m_pageFrom;                 // m_select's text as the pages read it (see choosePageStatement)
    bool m_filterFollowsOrder = false;  // while the page statement is built
    QString m_readSql;                  // its text and order when the reading was planned
    QString m_readOrder;
    RowCursor *m_firstPage = nullptr;   // the first page's statement (in m_cursors)
    std::unique_ptr<PageSql> m_paging;  // null: read in one go
    QList<int> m_keyColumns;            // result columns of the paging order
    QVariantList m_headKey;             // key of the last row read from the first on
    QVariantList m_tailKey;             // key of the first of the last rows read (after last())
    int m_headRead = 0;                 // rows read from the first on
    int m_pageRows = 64;
    int m_firstPageRows = 0;            // 0: see firstPageRows()
    bool m_unread = false;              // rows remain to be read
    int m_resultColumns = 0;
    RowStore m_rows;
    quint64 m_nextRowId = 1;
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    mutable QVariantList m_buffer;     // decoded values of the current row
    mutable std::vector<bool> m_decoded;
    QVariantList m_editOld;             // the row's values when the edit began
    int m_insertedAt = -1;             // row index of a row being inserted
    bool m_insertAppended = false;     // the row being inserted follows the row that was current
    bool m_modified = false;
    int m_localDelta = 0;              // rows added minus rows removed since the rows were last read
    std::optional<int> m_databaseCount;
    bool m_pendingDataSet = false;
    bool m_pendingCurrent = false;
    bool m_pendingState = false;
    int m_disableCount = 0;
    QString m_filterText;
    bool m_filtered = false;
    bool m_filterCaseInsensitive = false;
    bool m_ignoreFilter = false;
    std::unique_ptr<FilterSql> m_filterSql;
};

// After a rolled-back write: drops the dataset's pending edit and reads its rows again, so it shows what is
// stored. A read error is passed over (the rows stay as shown): the error that caused the rollback has been
// told already. Does nothing for a null or closed dataset.
void showStoredRows(Dataset *dataset);

// Holds a dataset's control notifications back for a scope (disableControls/enableControls).
class ControlsDisabler
{
public:
    explicit ControlsDisabler(Dataset *dataset) : m_dataset(dataset)
    {
        if (m_dataset)
            m_dataset->disableControls();
    }
    ~ControlsDisabler()
    {
        if (m_dataset)
            m_dataset->enableControls();
    }
    Q_DISABLE_COPY_MOVE(ControlsDisabler)

private:
    QPointer<Dataset> m_dataset;
};

} // namespace kodal::data
