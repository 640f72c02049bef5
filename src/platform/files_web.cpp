// The game's files in a browser. The page mounts the data folder from the
// browser's IndexedDB before the game starts (web/quorel_pre.js) and makes
// it the working folder; the files live in memory meanwhile, and a flush
// writes them through to IndexedDB, so that they survive a reload. Every tab
// of the site shares that IndexedDB: a save takes the site's save lock and
// reloads the folder first, so it sees what other tabs have saved.
#include <emscripten.h>

#include <cerrno>
#include <cstdio>

#include "platform/files.h"

namespace {

// Waits (Asyncify) until IndexedDB holds the folder's files as they are now.
// IndexedDB keeps files by their folder, so any flush writes them all.
// 1 when written, 2 when the browser refused for want of space, 0 else.
EM_ASYNC_JS(int, WriteFilesThrough, (), {
    return await new Promise(resolve => FS.syncfs(false, error => {
        resolve(!error ? 1 : error.name === 'QuotaExceededError' ? 2 : 0);
    }));
});

// Waits (Asyncify) until the folder in memory holds what IndexedDB holds:
// files other tabs have saved come in, files they have removed go.
EM_ASYNC_JS(void, ReadFilesFromStore, (), {
    await new Promise(resolve => FS.syncfs(true, () => resolve()));
});

// Waits (Asyncify) until this tab holds the site's save lock (the Web Locks
// API, shared by every tab of the site), at most timeoutMs. The lock stays
// held until ReleaseSaveLock. 0 when it is not held: the wait ran out, or
// the browser has no such locks (a page not served securely).
EM_ASYNC_JS(int, TakeSaveLock, (int timeoutMs), {
    if (!navigator.locks) return 0;
    return await new Promise(resolve => {
        const giveUp = new AbortController();
        const timer = setTimeout(() => giveUp.abort(), timeoutMs);
        navigator.locks.request('quorel saves', {signal: giveUp.signal}, () => {
            clearTimeout(timer);
            resolve(1);
            return new Promise(release => { Module.releaseSaveLock = release; });
        }).catch(() => resolve(0));
    });
});

EM_JS(void, ReleaseSaveLock, (), {
    if (Module.releaseSaveLock) Module.releaseSaveLock();
    Module.releaseSaveLock = null;
});

// A download of the file's bytes under its own name, as a link click would
// start one.
EM_JS(void, StartDownload, (const char* path), {
    const name = UTF8ToString(path);
    let bytes;
    try {
        bytes = FS.readFile(name);
    } catch (error) {
        return;
    }
    const url = URL.createObjectURL(new Blob([bytes], {type: 'text/plain'}));
    const link = document.createElement('a');
    link.href = url;
    link.download = name.split('/').pop();
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
});

}  // namespace

bool FlushToDisk(const std::string&) {
    const int written = WriteFilesThrough();
    if (written != 1) errno = written == 2 ? ENOSPC : EIO;
    return written == 1;
}

bool LockSaves(const std::string&) { return TakeSaveLock(kLongestSaveLockWaitMs) != 0; }

void UnlockSaves() { ReleaseSaveLock(); }

void ReloadDataFolder() { ReadFilesFromStore(); }

bool RenameOver(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

std::FILE* OpenFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

void OfferFileToPlayer(const std::string& path) { StartDownload(path.c_str()); }

namespace {

// The page keeps a chosen file's bytes in Module.chosenReplay until the
// game takes them.
EM_JS(int, ChosenFileSize, (), { return Module.chosenReplay ? Module.chosenReplay.length : -1; });

EM_JS(void, TakeChosenFile, (uint8_t* into), {
    HEAPU8.set(Module.chosenReplay, into);
    Module.chosenReplay = null;
});

EM_JS(void, ShowLineOnPage, (const char* line), {
    if (Module.onReplayChecked) Module.onReplayChecked(UTF8ToString(line));
});

}  // namespace

// One link a file, in a small box of the page's own; the box goes with its
// close button, and the next O makes it anew.
EM_JS(void, ShowReplayLinks, (const char* joinedPaths), {
    const names = UTF8ToString(joinedPaths).split('\n').filter(name => name);
    let box = document.getElementById('replay-downloads');
    if (box) box.remove();
    if (!names.length) return;
    box = document.createElement('div');
    box.id = 'replay-downloads';
    box.style.cssText = 'position:fixed;right:8px;bottom:8px;max-height:40%;overflow:auto;padding:6px 10px;' +
        'background:#181820;color:#c8c8d0;font:13px/1.6 sans-serif;border:1px solid #404050';
    box.append('Replays of the top scores:');
    for (const name of names) {
        let bytes;
        try {
            bytes = FS.readFile(name);
        } catch (error) {
            continue;
        }
        const link = document.createElement('a');
        link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
        link.download = name.split('/').pop();
        link.textContent = link.download;
        link.style.cssText = 'display:block;color:#a0c0ff';
        box.append(link);
    }
    const close = document.createElement('button');
    close.textContent = 'close';
    close.addEventListener('click', () => box.remove());
    box.append(close);
    document.body.append(box);
});

std::optional<std::vector<uint8_t>> TakeFileFromPlayer() {
    const int size = ChosenFileSize();
    if (size < 0) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    TakeChosenFile(bytes.data());
    return bytes;
}

void ReportToPlayer(const std::string& line) { ShowLineOnPage(line.c_str()); }

void OfferReplaysToPlayer(const std::vector<std::string>& paths) {
    std::string joined;
    for (const std::string& path : paths) joined += path + '\n';
    ShowReplayLinks(joined.c_str());
}
