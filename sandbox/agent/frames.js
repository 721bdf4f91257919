'use strict';

// The frames between client and agent: length (4 bytes, big-endian), "00", the body, and four check bytes.

const { createHash } = require('node:crypto');

const FLAG = Buffer.from('00');
const HEADER_BYTES = 6;
const CHECK_BYTES = 4;

function checkOf(body) {
  return createHash('sha256').update(FLAG).update(body).digest().subarray(0, CHECK_BYTES);
}

function pack(text) {
  const body = Buffer.from(text);
  const length = Buffer.alloc(4);
  length.writeInt32BE(body.length);
  return Buffer.concat([length, FLAG, body, checkOf(body)]);
}

/** Returns a function that takes the stream piece by piece and calls `onText` per frame. It throws on a bad frame. */
function reader(onText) {
  let buffer = Buffer.alloc(0);
  return (piece) => {
    buffer = Buffer.concat([buffer, piece]);
    while (buffer.length >= HEADER_BYTES) {
      const end = HEADER_BYTES + buffer.readUInt32BE(0);
      if (buffer.length < end + CHECK_BYTES) return;
      const body = buffer.subarray(HEADER_BYTES, end);
      const intact = FLAG.equals(buffer.subarray(4, HEADER_BYTES)) &&
        checkOf(body).equals(buffer.subarray(end, end + CHECK_BYTES));
      if (!intact) throw new Error('a frame has the wrong flag or check bytes');
      buffer = buffer.subarray(end + CHECK_BYTES);
      onText(body.toString());
    }
  };
}

module.exports = { pack, reader };
