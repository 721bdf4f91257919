// Who is signed in: the client puts the login's cookies into the browser.

const cookies = new Map(document.cookie.split('; ').map((pair) => pair.split('=')));

export const ownUid = cookies.get('uid');
