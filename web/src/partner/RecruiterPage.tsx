// The "/recruiter" route: the built-in connector or the partner's workspace, by the kind of
// connector the account has.

import { CircleAlert } from "lucide-react";
import { Empty, Skeleton } from "../shell/kit";
import { useAccountContext } from "./AccountContext";
import { BuiltInConnectorPage } from "./BuiltInConnectorPage";
import { connectorKind } from "./tenant";
import { TenantWorkspace } from "./TenantWorkspace";

export function RecruiterPage() {
  const context = useAccountContext();
  const kind = context ? connectorKind(context) : { kind: "pending" as const };
  switch (kind.kind) {
    case "tovren":
      return <BuiltInConnectorPage />;
    case "tenant":
      return (
        <TenantWorkspace
          partnerCompanyId={kind.partnerCompanyId}
          role={kind.role}
          bookSize={context?.bookSize ?? null}
        />
      );
    case "unknown":
      return (
        <div className="page page-narrow">
          <Empty
            icon={<CircleAlert size={22} />}
            title="Could not load your workspace"
            body="Your account details did not come back. The app tries again when this window regains focus or the network returns."
          />
        </div>
      );
    case "pending":
      return (
        <div className="page page-narrow" aria-busy="true">
          <Skeleton width={140} height={12} />
          <Skeleton width={240} height={28} />
          <Skeleton height={180} rounded="md" />
        </div>
      );
    case "none":
      return null;
  }
}
