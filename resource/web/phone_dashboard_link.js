  // A phone that locks its screen or leaves the network for a moment loses
  // the socket: try again, 1 s after the loss and twice as long after each
  // failed try up to 10 s, showing the values as stale until frames arrive.
  // The pages are served one file each, so the build writes this into each.
  // texts: the words of the link line; onTelemetry: each telemetry message.
  function startLink(texts, onTelemetry) {
    var link = document.getElementById("link"), socket = null, retryMs = 1000, retryTimer = null;
    function connect() {
      retryTimer = null;
      // The WebSocket server listens on the port after the one that served
      // this page.
      socket = new WebSocket("ws://" + location.hostname + ":" + (Number(location.port) + 1));
      socket.onopen = function () { link.textContent = texts.connected; };
      socket.onclose = function () {
        document.body.classList.add("stale");
        link.textContent = texts.reconnecting;
        retryTimer = setTimeout(connect, retryMs);
        retryMs = Math.min(retryMs * 2, 10000);
      };
      socket.onmessage = function (event) {
        var msg;
        try { msg = JSON.parse(event.data); } catch (e) { return; }
        if (!msg || msg.type !== "telemetry") return;
        retryMs = 1000;
        document.body.classList.remove("stale");
        onTelemetry(msg);
      };
    }
    // Timers of a hidden page may be held back: try at once when it is shown.
    document.addEventListener("visibilitychange", function () {
      if (document.visibilityState === "visible" && retryTimer !== null) {
        clearTimeout(retryTimer);
        connect();
      }
    });
    connect();
  }
