// Built into a classic script that the browser tests run before the page's own code: the page
// then finds a fake desktop host behind window.webkit, reachable as window.__pelbrookFakeHost.
import {
  installFakeHost,
  type FakeHost,
  type FakeHostOptions,
} from "../../src/host/testing/hostFake";

declare global {
  interface Window {
    __pelbrookFakeHostOptions?: FakeHostOptions;
    __pelbrookFakeHost?: FakeHost;
  }
}

window.__pelbrookFakeHost = installFakeHost(window.__pelbrookFakeHostOptions ?? {});
