// Runs inside quorel.js, before the game starts: the browser's side of what
// the desktop gives the game for free.

// The data folder, where Quorel.ini and Quorel.hex live, is kept in the
// browser's IndexedDB. It is loaded before the game starts and made the
// working folder, so the game finds its settings where it looks for them;
// every flush of a save writes it back (src/platform/files_web.cpp). Where
// IndexedDB is refused (some private windows) the game still runs, with the
// defaults, and keeps its scores until the page is closed.
function mountDataFolder() {
    FS.mkdir('/quorel');
    FS.mount(IDBFS, {}, '/quorel');
    FS.chdir('/quorel');
    addRunDependency('data folder');
    FS.syncfs(true, error => {
        if (error) err('Quorel: the scores of earlier visits could not be read (' + error + ')');
        removeRunDependency('data folder');
    });
}

// SDL would pause by itself when presenting and in SDL_Delay; the
// platform's event wait is the one place that hands control back to the
// browser, once a pass, so the pace stays that of the desktop.
function keepSdlFromPausing() {
    ENV.SDL_EMSCRIPTEN_ASYNCIFY = '0';
}

// The game's main returns only when the player leaves, after countless
// pauses in its event waits; Asyncify drops what it returns then, and the
// runtime never hears of the end. So main is started here, as an
// asynchronous call whose end is awaited, and the page hears of the end
// through Module.onExit, as of any program's.
function runGame() {
    ccall('main', 'number', ['number', 'number'], [0, 0], {async: true}).then(
        status => Module.onExit && Module.onExit(status),
        error => Module.onAbort && Module.onAbort(error));
}

// The page's way into the game (web/page_*.js): typed text and keys, a
// close request and a request to save, delivered as the keyboard and the
// window would deliver them (src/platform/page_web.cpp). Until the game
// runs there is nobody to tell, and they are dropped. They call the game's
// exports directly: ccall, called while main waits in an event wait, would
// take over the promise that hears main's end.
function typeIntoGame(text) {
    if (!runtimeInitialized) return;
    const bytes = allocateUTF8(text);
    Module._quorel_type_text(bytes);
    _free(bytes);
}

// 8 for Backspace, 13 for Enter.
function pressGameKey(code) {
    if (runtimeInitialized) Module._quorel_press_key(code);
}

function askGameToClose() {
    if (runtimeInitialized) Module._quorel_request_close();
}

function askGameToSave() {
    if (runtimeInitialized) Module._quorel_request_save();
}

Object.assign(Module, {typeIntoGame, pressGameKey, askGameToClose, askGameToSave});

// Early, while quorel.wasm still downloads and compiles.
Module.preInit = [].concat(Module.preInit || [], mountDataFolder, keepSdlFromPausing);
Module.noInitialRun = true;
Module.postRun = [].concat(Module.postRun || [], runGame);
