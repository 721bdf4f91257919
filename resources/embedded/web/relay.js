// Carries the messages of every frame to the program, each with the origin of the frame that sent it.
// This runs in a JavaScript world of its own: the page shares its events, but none of its objects.
(() => {
    'use strict';

    const INVOKE_METHOD = 6;
    const SUB_FRAME_KEY = 'native-message';

    // All files share one origin, so a file is told by its path.
    const ownOrigin = location.protocol === 'file:' ? 'file://' + location.pathname : window.origin;

    // A bare web channel message: without the handshake, a page's very first script can already send.
    function invoke(method, ...args) {
        qt.webChannelTransport.send(JSON.stringify({type: INVOKE_METHOD, id: 0, object: 'native', method, args}));
    }

    // Only the top frame has the transport.
    function onOwnMessage(event) {
        if (window === top)
            invoke('receive', ownOrigin, event.detail);
        else
            top.postMessage({[SUB_FRAME_KEY]: event.detail}, '*');
    }

    function onSubFrameMessage(event) {
        // A page can make up a message event with any origin, but not a trusted one.
        if (!event.isTrusted || !event.data?.[SUB_FRAME_KEY])
            return;
        event.stopImmediatePropagation();
        const isOwnFile = event.origin === 'file://' && location.protocol === 'file:';
        invoke('receive', isOwnFile ? ownOrigin : event.origin, event.data[SUB_FRAME_KEY]);
    }

    function listen() {
        addEventListener('native-message', onOwnMessage, true);
        if (window === top)
            addEventListener('message', onSubFrameMessage, true);
    }

    listen();
    // document.open() drops every listener.
    new MutationObserver(listen).observe(document, {childList: true});

    if (window === top) {
        qt.webChannelTransport.onmessage = () => {};
        invoke('enterDocument', ownOrigin);
    }
})();
