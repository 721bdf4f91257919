// Shows the program the short answers to XMLHttpRequest and fetch, among which is the one to an expired login.
// The engine gives it no other way to see a response.
(() => {
    'use strict';

    const MAX_BYTES = 2048;

    const dispatch = dispatchEvent.bind(window);
    const Message = CustomEvent;
    const ignore = () => {};

    async function report(url, body) {
        const text = await new Response(body).text();
        dispatch(new Message('native-message', {detail: ['KVNRenderProc.response.finished', url, text]}));
    }

    function onLoad(event) {
        if (event.loaded > MAX_BYTES || this.responseType === 'document')
            return;
        const body = this.responseType === 'json' ? JSON.stringify(this.response) : this.response;
        report(this.responseURL, body).catch(ignore);
    }

    const send = XMLHttpRequest.prototype.send;
    XMLHttpRequest.prototype.send = function (...args) {
        this.addEventListener('load', onLoad);
        return send.apply(this, args);
    };

    // Reads a copy, and gives up as soon as it is too long, so that no download or stream is held in memory.
    async function watch(response) {
        const reader = response.clone().body.getReader();
        const chunks = [];
        for (let size = 0; size <= MAX_BYTES;) {
            const {done, value} = await reader.read();
            if (done)
                return report(response.url, new Blob(chunks));
            chunks.push(value);
            size += value.length;
        }
        return reader.cancel();
    }

    const fetch = window.fetch;
    window.fetch = (...args) => fetch(...args).then(response => {
        watch(response).catch(ignore);
        return response;
    });
})();
