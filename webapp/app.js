// The bridge demo page: offers every bridge command, keeps a small database of visited
// stations in the page's storage (backed up to the app on every change and restored from it
// when the page starts without one) and shows every bridge event the app sends.
//
// Query parameters: every "visit=<station>" marks that station as visited once the page has
// started (after the start-up restore, so the visit lands in the restored list), as the link
// of a station's QR code would.
(function () {
  "use strict";

  const STORAGE_KEY = "vospera-demo.database";
  const EVENT_NAMES = ["restoredDB", "arStatus", "morvelVersion", "arScreenshotShared"];
  const STARTUP_RESTORE_TIMEOUT_MS = 5000;
  const MAX_LOG_ENTRIES = 200;

  let memoryStore = null; // the database text when the page's storage is not available
  let db = emptyDatabase();
  let startupRestoreTimer = null; // set while the start-up restore waits for "restoredDB"
  let pendingVisits = [];
  let screenshotsShared = 0;

  const $ = (selector) => document.querySelector(selector);

  // Bridge -------------------------------------------------------------------------------

  function hasBridge() {
    return typeof window.vospera === "object" && window.vospera !== null &&
      typeof window.vospera.send === "function";
  }

  // Sends "command" or "command argument" to the app; window.vospera.send URL-escapes it.
  function send(command, argument) {
    const hasArgument = argument !== undefined && argument !== null && argument !== "";
    const text = hasArgument ? command + " " + argument : command;
    logSent(command, hasArgument ? String(argument) : "");
    if (!hasBridge()) return false;
    window.vospera.send(text);
    return true;
  }

  function onBridgeEvent(name, detail) {
    const text = typeof detail === "string" ? detail : String(detail);
    logEvent(name, text);
    switch (name) {
      case "restoredDB":
        onRestored(text);
        break;
      case "arStatus":
        $("#ar-status").textContent = text;
        break;
      case "morvelVersion":
        $("#app-version").textContent = text;
        break;
      case "arScreenshotShared":
        screenshotsShared += 1;
        $("#screenshots-shared").textContent = String(screenshotsShared);
        break;
    }
  }

  // Database -----------------------------------------------------------------------------

  function emptyDatabase() {
    return { visited: [] };
  }

  // A clean copy of a parsed database, or null when `value` is not one.
  function normalise(value) {
    if (!value || typeof value !== "object" || !Array.isArray(value.visited)) return null;
    const out = emptyDatabase();
    const seen = new Set();
    for (const entry of value.visited) {
      if (!entry || typeof entry.station !== "string") continue;
      const station = entry.station.trim();
      if (!station || seen.has(station)) continue;
      seen.add(station);
      out.visited.push({ station: station, at: typeof entry.at === "string" ? entry.at : "" });
    }
    return out;
  }

  function readStore() {
    try {
      return window.localStorage.getItem(STORAGE_KEY);
    } catch (error) {
      return memoryStore;
    }
  }

  function writeStore(text) {
    memoryStore = text;
    try {
      window.localStorage.setItem(STORAGE_KEY, text);
    } catch (error) {
      // kept in memory only
    }
  }

  // The stored database, or null when the page has none (or an unreadable one).
  function loadDatabase() {
    const text = readStore();
    if (text === null) return null;
    try {
      return normalise(JSON.parse(text));
    } catch (error) {
      return null;
    }
  }

  function saveDatabase(backUp) {
    writeStore(JSON.stringify(db));
    renderStations();
    if (backUp) backupDatabase();
  }

  function backupDatabase() {
    send("backupDatabase", JSON.stringify(db));
  }

  function restoreDatabase() {
    setDbStatus("Asking the app for its backup\u2026");
    send("restoreDatabase");
  }

  function visit(name) {
    const station = String(name).trim();
    if (!station) return false;
    if (db.visited.some((entry) => entry.station === station)) {
      setDbStatus("Already visited: " + station);
      return false;
    }
    db.visited.push({ station: station, at: new Date().toISOString() });
    saveDatabase(true);
    setDbStatus("Visited " + station + ".");
    return true;
  }

  function clearStations() {
    db = emptyDatabase();
    saveDatabase(true);
    setDbStatus("Cleared.");
  }

  function onRestored(detail) {
    endStartupRestore();
    let parsed;
    try {
      parsed = JSON.parse(detail);
    } catch (error) {
      setDbStatus("The backup is not JSON: " + error.message);
      applyPendingVisits();
      return;
    }
    const isEmptyObject = parsed !== null && typeof parsed === "object" &&
      !Array.isArray(parsed) && Object.keys(parsed).length === 0;
    const restored = normalise(parsed);
    if (isEmptyObject) {
      setDbStatus("The app holds no backup.");
    } else if (!restored) {
      setDbStatus("The backup is not a list of stations.");
    } else {
      db = restored;
      saveDatabase(false);
      setDbStatus("Restored " + db.visited.length + " station(s) from the app's backup.");
    }
    applyPendingVisits();
  }

  function endStartupRestore() {
    if (startupRestoreTimer === null) return;
    clearTimeout(startupRestoreTimer);
    startupRestoreTimer = null;
  }

  function applyPendingVisits() {
    const visits = pendingVisits;
    pendingVisits = [];
    for (const station of visits) visit(station);
  }

  // Page ---------------------------------------------------------------------------------

  function setDbStatus(text) {
    $("#db-status").textContent = text;
  }

  function renderStations() {
    const list = $("#stations");
    list.replaceChildren();
    for (const entry of db.visited) {
      const item = document.createElement("li");
      item.dataset.station = entry.station;
      item.append(entry.station);
      if (entry.at) {
        const time = document.createElement("time");
        time.dateTime = entry.at;
        time.textContent = entry.at.replace("T", " ").replace(/\.\d+Z$/, "Z");
        item.append(time);
      }
      list.append(item);
    }
    if (db.visited.length === 0) {
      const item = document.createElement("li");
      item.className = "empty";
      item.textContent = "No station visited yet.";
      list.append(item);
    }
  }

  let logCount = 0;

  // One list for both directions; each entry keeps its number when older ones are dropped.
  function addLogEntry(direction, name, text) {
    const list = $("#log");
    const item = document.createElement("li");
    item.value = ++logCount;
    const arrow = document.createElement("span");
    arrow.className = "direction";
    arrow.textContent = direction + " ";
    const label = document.createElement("span");
    label.className = "name";
    label.textContent = name;
    item.append(arrow, label);
    if (text !== "") item.append(" " + text);
    list.prepend(item);
    while (list.children.length > MAX_LOG_ENTRIES) list.lastElementChild.remove();
    return item;
  }

  function logEvent(name, detail) {
    const item = addLogEntry("\u2190", name, JSON.stringify(detail));
    item.dataset.event = name;
    item.dataset.detail = detail;
  }

  function logSent(command, argument) {
    const item = addLogEntry("\u2192", command, argument);
    item.dataset.command = command;
    item.dataset.argument = argument;
  }

  function wireControls() {
    for (const button of document.querySelectorAll("button[data-command]")) {
      button.addEventListener("click", () => {
        const command = button.dataset.command;
        if (command === "backupDatabase") {
          backupDatabase();
          setDbStatus("Backed up " + db.visited.length + " station(s).");
        } else if (command === "restoreDatabase") {
          restoreDatabase();
        } else {
          const source = button.dataset.argument ? $(button.dataset.argument) : null;
          send(command, source ? source.value : undefined);
        }
      });
    }
    for (const button of document.querySelectorAll("button[data-scene]")) {
      button.addEventListener("click", () => send("launchArScene", button.dataset.scene));
    }
    $("#station-form").addEventListener("submit", (event) => {
      event.preventDefault();
      const input = $("#station-name");
      if (startupRestoreTimer !== null) {
        // The restored list would replace it: add it once the backup is in.
        pendingVisits.push(input.value);
        input.value = "";
        return;
      }
      if (visit(input.value)) input.value = "";
    });
    $("#clear-stations").addEventListener("click", clearStations);
  }

  function start() {
    const stored = loadDatabase();
    db = stored || emptyDatabase();
    pendingVisits = new URLSearchParams(window.location.search).getAll("visit");
    renderStations();
    $("#bridge-status").textContent = hasBridge()
      ? "Connected to the app (window.vospera)."
      : "No bridge here: open this page inside the app to talk to it.";

    send("pwaIsReady");
    if (stored === null && hasBridge()) {
      setDbStatus("This page has no database yet: asking the app for its backup\u2026");
      startupRestoreTimer = setTimeout(() => {
        startupRestoreTimer = null;
        setDbStatus("The app did not answer with a backup.");
        applyPendingVisits();
      }, STARTUP_RESTORE_TIMEOUT_MS);
      send("restoreDatabase");
    } else {
      applyPendingVisits();
    }
  }

  // Listen before anything is sent, so no answer is missed.
  for (const name of EVENT_NAMES) {
    document.addEventListener(name, (event) => onBridgeEvent(name, event.detail));
  }
  wireControls();
  renderStations();
  if (document.readyState === "complete") {
    start();
  } else {
    window.addEventListener("load", start);
  }
})();
