// Shows the program the short answers to XMLHttpRequest and fetch, among which is the one to an expired login.
// The engine gives it no other way to see a response.
(() => {
    'use strict';

    const MAX_BYTES = 2048;

    const dispatch = dispatchEvent.bind(window);
    const Message = CustomEvent;
    const Decoder = TextDecoder;
    const BlobType = Blob;
    const ignore = () => {};

    function report(url, text) {
        dispatch(new Message('native-message', {detail: ['KVNRenderProc.response.finished', url, text]}));
    }

    // Without a Blob of its own: every Blob is kept in the program's process as well, and the program grew by a few
    // kilobytes for each response that a busy page read.
    // A Blob is read as bytes, like every other body: its own text() reads one that starts with a UTF-16 byte order
    // mark as UTF-16.
    async function textOf(body) {
        if (typeof body === 'string')
            return body;
        const bytes = body instanceof BlobType ? await body.arrayBuffer() : body;
        return new Decoder().decode(bytes ?? undefined);
    }

    function onLoad(event) {
        if (event.loaded > MAX_BYTES || this.responseType === 'document')
            return;
        const body = this.responseType === 'json' ? JSON.stringify(this.response) : this.response;
        textOf(body).then(text => report(this.responseURL, text)).catch(ignore);
    }

    const send = XMLHttpRequest.prototype.send;
    XMLHttpRequest.prototype.send = function (...args) {
        this.addEventListener('load', onLoad);
        return send.apply(this, args);
    };

    // Reads a copy, and gives up as soon as it is too long, so that no download or stream is held in memory, nor the
    // chunk that went past the limit decoded: it can be half a megabyte.
    async function watch(response) {
        const reader = response.clone().body.getReader();
        const decoder = new Decoder();
        let text = '';
        for (let size = 0;;) {
            const {done, value} = await reader.read();
            if (done)
                return report(response.url, text + decoder.decode());
            size += value.length;
            if (size > MAX_BYTES)
                return reader.cancel();
            text += decoder.decode(value, {stream: true});
        }
    }

    const fetch = window.fetch;
    window.fetch = (...args) => fetch(...args).then(response => {
        watch(response).catch(ignore);
        return response;
    });
})();
