#pragma once

#include "engine/core/Event.h"
#include "engine/runtime/Debug.h"

#include "foundation/pools/ObjectPoolFF.h"

#include <functional>
#include <iterator>
#include <memory>
#include <string>

/// A fixed number of captured log lines for an on-screen log view. Its owner
/// registers OnLog as a listener of the engine's log; when every line is in
/// use the oldest one is reused. All lines are made by the constructor and
/// only move between the pool's free and active lists afterwards, so a
/// captured message allocates nothing but its texts. Main thread only;
/// adding or resetting while an enumeration runs is not supported.
///
/// Events: _pOnLineRemoved(line) when a line leaves the log, while it still
/// holds the dropped message (copy what you need: the same object comes
/// back at once in _pOnLineAdded holding the new message when the log was
/// full); _pOnLineAdded(line) after a line has been filled.
class LogData final {
public:
    /// The read-only view of a captured line.
    class ILine {
    public:
        virtual ~ILine() = default;
        virtual const std::string& _pFullMessage() const = 0;
        virtual const std::string& _pStackTrace() const = 0;   // may be empty
        virtual kiln::LogType _pLogType() const = 0;
        /// The message cut to the log's part length in characters (UTF-8
        /// sequences are never split).
        virtual const std::string& _pPartMessage() const = 0;
    };

    class Line;
    using LineHandle = std::shared_ptr<Line>;

    /// One pooled line; it carries the pool node that holds it.
    class Line final : public ILine, public PelkoEngine::IObjectPoolFFItem<LineHandle> {
    public:
        const std::string& _pFullMessage() const override { return _fullMessage; }
        const std::string& _pStackTrace() const override { return _stackTrace; }
        kiln::LogType _pLogType() const override { return _logType; }
        const std::string& _pPartMessage() const override { return _partMessage; }
        PelkoEngine::ObjectPoolListNode<LineHandle>& _pObjectPoolListNode() override { return _listNode; }

    private:
        friend class LogData;
        std::string _fullMessage;
        std::string _stackTrace;
        kiln::LogType _logType = kiln::LogType::Log;
        std::string _partMessage;
        PelkoEngine::ObjectPoolListNode<LineHandle> _listNode;
    };

    /// True keeps the message.
    using DLineFilter = std::function<bool(const std::string& message, const std::string& stackTrace, kiln::LogType logType)>;

    /// `poolSize` lines made up front (0 or less: the log keeps nothing);
    /// `partMessageLength` is 0 or more (a negative one counts as 0).
    LogData(int poolSize, int partMessageLength);
    LogData(const LogData&) = delete;
    LogData& operator=(const LogData&) = delete;

    bool _pIsLoggingPaused() const { return _isLoggingPaused; }
    void _pIsLoggingPaused(bool paused) { _isLoggingPaused = paused; }
    /// Replaces the filter; an empty one keeps every message.
    void _pLineFilter(DLineFilter filter) { _lineFilter = std::move(filter); }
    /// The newest line, or nullptr when the log holds none. A loan until the
    /// next OnLog or Reset.
    const ILine* _pLastLine() const;

    kiln::Event<const ILine&> _pOnLineAdded;
    kiln::Event<const ILine&> _pOnLineRemoved;

    /// The listener: ignored while paused or when the filter refuses it,
    /// otherwise captured as the newest line.
    void OnLog(const std::string& message, const std::string& stackTrace, kiln::LogType logType);
    /// Tells _pOnLineRemoved of every line, oldest first, then frees them all.
    void Reset();

    /// The captured lines, oldest first.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = ILine;
        using difference_type = std::ptrdiff_t;
        using pointer = const ILine*;
        using reference = const ILine&;

        Iterator() = default;
        explicit Iterator(PelkoEngine::ObjectPoolList<LineHandle>::Iterator at) : _at(at) {}
        const ILine& operator*() const { return **_at; }
        Iterator& operator++() {
            ++_at;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++_at;
            return before;
        }
        bool operator==(const Iterator& other) const { return _at == other._at; }

    private:
        PelkoEngine::ObjectPoolList<LineHandle>::Iterator _at;
    };
    Iterator begin() const { return Iterator(_lines.ActiveList().begin()); }
    Iterator end() const { return Iterator(_lines.ActiveList().end()); }
    int Count() const { return _lines.ActiveCount(); }

private:
    Line* TakeNewLine();

    PelkoEngine::ObjectPoolFF<LineHandle> _lines;
    int _partMessageLength = 0;
    bool _isLoggingPaused = false;
    DLineFilter _lineFilter;
};
