// Who is signed in: the client puts the login's cookies into the browser.

import { call } from './bridge.js';

const cookies = new Map(document.cookie.split('; ').map((pair) => pair.split('=')));

export const ownUid = cookies.get('uid');

let name = '';

// Reactions carry the name that their sender gave. It is asked for when first needed, and again until it is known.
export async function ownName() {
  name ||= (await call('contact', 'getMyDetail'))?.name ?? '';
  return name;
}
