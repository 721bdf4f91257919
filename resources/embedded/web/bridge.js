// Gives every frame the function KVNJSBridge, and tells the program when a text field has the focus.
(() => {
    'use strict';

    const TAKEN = 0;
    const WRONG_ARGUMENT_COUNT = 2;
    const WITHOUT_TEXT = ['button', 'checkbox', 'color', 'file', 'image', 'radio', 'range', 'reset', 'submit'];

    // Taken now, before the page can replace them.
    const dispatch = dispatchEvent.bind(window);
    const Message = CustomEvent;
    const send = (...detail) => dispatch(new Message('native-message', {detail}));

    // (module, method, callbackId, params). The answer comes to onCallback in the main frame.
    window.KVNJSBridge = function KVNJSBridge(...args) {
        if (args.length !== 4)
            return WRONG_ARGUMENT_COUNT;
        send('KVNHtmlJSBridge.Native.Call', ...args.map(value => typeof value === 'string' ? value : ''));
        return TAKEN;
    };

    function isEditable(node) {
        if (node instanceof HTMLInputElement || node instanceof HTMLTextAreaElement)
            return !node.readOnly && !WITHOUT_TEXT.includes(node.type);
        return Boolean(node?.isContentEditable);
    }

    addEventListener('focusin', ({target}) => {
        if (!isEditable(target))
            return;
        const {x, y, width, height} = target.getBoundingClientRect();
        send('KVNRenderProc.focusnode.changed', 'true', ...[x, y, width, height].map(n => String(Math.round(n))));
    }, true);

    addEventListener('focusout', ({target, relatedTarget}) => {
        if (isEditable(target) && !isEditable(relatedTarget))
            send('KVNRenderProc.focusnode.changed', 'false');
    }, true);
})();
